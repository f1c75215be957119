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
</context>
</TS>
