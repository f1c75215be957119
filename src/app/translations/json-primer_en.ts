<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>json-primer</name>
    <message>
        <source>系统自己带json学习示例</source>
        <translation>Learn JSON by example</translation>
    </message>
    <message>
        <source>要解析的json字符</source>
        <translation>JSON text to parse</translation>
    </message>
    <message>
        <source>解析出的字符</source>
        <translation>What was read</translation>
    </message>
    <message>
        <source>解析</source>
        <translation>Parse</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>组装</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>数据集与json互转</source>
        <translation>Dataset ⇄ JSON</translation>
    </message>
    <message>
        <source>泛型解析</source>
        <translation>By path</translation>
    </message>
    <message>
        <source>查询ip返回的json及解析</source>
        <translation>IP location (JSON)</translation>
    </message>
    <message>
        <source>查询天气的json及解析</source>
        <translation>Weather (JSON)</translation>
    </message>
    <message>
        <source>查询快递的json及解析</source>
        <translation>Parcel tracking (JSON)</translation>
    </message>
    <message>
        <source>请填入快递单号</source>
        <translation>Tracking number</translation>
    </message>
    <message>
        <source>数据集与json的互转</source>
        <translation>Datasets and JSON</translation>
    </message>
    <message>
        <source>数据集转json：</source>
        <translation>Dataset to JSON:</translation>
    </message>
    <message>
        <source>数据集转json</source>
        <translation>Dataset to JSON</translation>
    </message>
    <message>
        <source>json转数据集</source>
        <translation>JSON to dataset</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>显示或隐藏上一个按钮的示例代码</source>
        <translation>Show or hide the example program of the last button clicked</translation>
    </message>
    <message>
        <source>把整个示例复制到剪贴板</source>
        <translation>Copy the whole example to the clipboard</translation>
    </message>
    <message>
        <source>点一个按钮，这里就显示它的示例代码</source>
        <translation>Click a button: its example program shows here</translation>
    </message>
    <message>
        <source>查看结构</source>
        <translation>Explore the structure</translation>
    </message>
    <message>
        <source>JSON 结构</source>
        <translation>JSON explorer</translation>
    </message>
    <message>
        <source>打开…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>打开一个 JSON 文件 (Ctrl+O)；也可以把文件拖到编辑区</source>
        <translation>Open a JSON file (Ctrl+O); you can also drop a file on the editor</translation>
    </message>
    <message>
        <source>格式化</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>压缩</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>只有编辑区里是有效的 JSON 时可用</source>
        <translation>Works only while the editor holds valid JSON</translation>
    </message>
    <message>
        <source>缩进 2</source>
        <translation>Indent 2</translation>
    </message>
    <message>
        <source>缩进 4</source>
        <translation>Indent 4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>复制路径</source>
        <translation>Copy path</translation>
    </message>
    <message>
        <source>复制代码</source>
        <translation>Copy code</translation>
    </message>
    <message>
        <source>输入路径，例如 a[0].b 或 ['x.y']</source>
        <translation>Type a path, e.g. a[0].b or ['x.y']</translation>
    </message>
    <message>
        <source>打开 JSON 文件</source>
        <translation>Open a JSON file</translation>
    </message>
    <message>
        <source>编辑区是空的：输入或粘贴 JSON，或者打开一个文件</source>
        <translation>The editor is empty: type or paste JSON, or open a file</translation>
    </message>
    <message>
        <source>有效的 JSON</source>
        <translation>Valid JSON</translation>
    </message>
    <message>
        <source>正在解析…</source>
        <translation>Parsing…</translation>
    </message>
    <message>
        <source>不是有效的 JSON</source>
        <translation>Not valid JSON</translation>
    </message>
</context>
</TS>
