// The real window under the offscreen platform: the program's start-up on the Qt back end, real
// buttons clicked with the mouse, real widgets read, real modal message boxes closed.
#include "app/CodeForm.h"
#include "app/Examples.h"
#include "app/ExplorerForm.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/Project1.h"
#include "app/Translations.h"
#include "ui/qt/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

using app::Form1;
using app::Form2;
using ui::qt::FromQString;
using ui::qt::TQtPlatform;

class WindowTest : public QObject {
    Q_OBJECT

    int FArgc = 1;
    char FName[12] = "ui_qt_tests";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<TQtPlatform> FPlatform;
    std::unique_ptr<ui::TApplication> FApplication;
    QWidget* FWindow = nullptr;

    template <class T> T* Widget(const char* name, QWidget* in = nullptr) {
        T* w = (in != nullptr ? in : FWindow)->findChild<T*>(QString::fromLatin1(name));
        if (w == nullptr) qFatal("no widget %s", name);
        return w;
    }

    // Clicks a button with the mouse; every modal box it opens is read and closed with OK.
    QStringList ClickAndCloseBoxes(QAbstractButton* button) {
        QStringList shown;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << (box->icon() == QMessageBox::Critical ? "error: " : "") + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        closer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        closer.stop();
        return shown;
    }

    // What the grid's view shows of a cell and of a column header.
    static QString Cell(QTableView* grid, int row, int col) {
        return grid->model()->index(row, col).data().toString();
    }
    static QString Header(QTableView* grid, int col) {
        return grid->model()->headerData(col, Qt::Horizontal).toString();
    }

private slots:
    void init() {
        FPlatform = std::make_unique<TQtPlatform>(FArgc, FArgv, ui::ControlServices());
        FApplication = std::make_unique<ui::TApplication>(*FPlatform);
        FApplication->Initialize();
        app::CreateForms(*FApplication);
        Form1->Show();
        FWindow = TQtPlatform::FormWidget(*Form1);
        QVERIFY(FWindow != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(FWindow));
    }

    void cleanup() {
        FApplication.reset();
        FPlatform.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void windowShowsTheMainScreen() {
        QCOMPARE(FWindow->windowTitle(), QString("Form1"));
        QCOMPARE(FWindow->size(), QSize(320, 544));
        QCOMPARE(Widget<QLabel>("Text1")->text(), QString("系统自己带json学习示例"));
        QCOMPARE(Widget<QLabel>("Text1")->font().pixelSize(), 18);
        QCOMPARE(Widget<QLabel>("Text2")->geometry(), QRect(10, 50, 310, 25));
        QCOMPARE(Widget<QPlainTextEdit>("Memo2")->geometry(), QRect(0, 378, 320, 166));
        QCOMPARE(Widget<QPushButton>("Button5")->geometry(), QRect(129, 0, 119, 48));
        QCOMPARE(Widget<QPushButton>("Button5")->text(), QString("数据集与json互转"));
        QCOMPARE(Widget<QLineEdit>("Edit1")->text(), QString("719084649711"));
        QCOMPARE(Widget<QLineEdit>("Edit1")->placeholderText(), QString("请填入快递单号"));
        QCOMPARE(Widget<QPlainTextEdit>("Memo1")->toPlainText(),
                 QString::fromStdU16String(Form1->Memo1->Text()));
        for (const char* name : {"Button8", "Button4", "Button6"})
            QVERIFY(Widget<QPushButton>(name)->isEnabled());

        // The window follows a resize by the user: the output area takes the new room.
        FWindow->resize(400, 600);
        QCOMPARE(Form1->ClientWidth(), 400);
        QCOMPARE(Widget<QPlainTextEdit>("Memo2")->geometry(), QRect(0, 378, 400, 222));
    }

    void parseClickShowsEntriesWithTheirLineBreaks() {
        QVERIFY(ClickAndCloseBoxes(Widget<QPushButton>("Button1")).isEmpty());
        const QString shown = Widget<QPlainTextEdit>("Memo2")->toPlainText();
        // The model keeps CR LF inside entries; the widget shows every break as a new line.
        QVERIFY(Form1->Memo2->Text().find(u"\r\n") != std::u16string::npos);
        QString expected = QString::fromStdU16String(Form1->Memo2->Text());
        expected.replace("\r\n", "\n");
        QCOMPARE(shown, expected);
        QVERIFY(shown.startsWith("遍历JSON数据：\n\nJSON数据数量：7\n\"name\":\"张三\"\n"));
        QCOMPARE(Widget<QPlainTextEdit>("Memo1")->toPlainText(),
                 QString::fromStdU16String(Form1->Memo1->Text()));
    }

    void typingReachesTheWalkthroughs() {
        auto* memo1 = Widget<QPlainTextEdit>("Memo1");
        memo1->clear();
        QTest::keyClicks(memo1, "{\"a\":1}");
        QCOMPARE(Form1->Memo1->Text(), std::u16string(u"{\"a\":1}"));
        QVERIFY(ClickAndCloseBoxes(Widget<QPushButton>("Button2")).isEmpty());
        QCOMPARE(memo1->toPlainText(), QString("{\"a\":1,\"age\":38}"));

        auto* edit1 = Widget<QLineEdit>("Edit1");
        edit1->clear();
        QTest::keyClicks(edit1, "42");
        QCOMPARE(Form1->Edit1->Text(), std::u16string(u"42"));
    }

    void textThatIsNoJsonIsLocatedAndTheCursorGoesThere() {
        auto* memo1 = Widget<QPlainTextEdit>("Memo1");
        // Enough lines that the failing one lies below the memo's view; CR LF in the model is one
        // line feed on the screen.
        std::u16string text = u"[\r\n";
        for (int i = 0; i < 60; ++i) text += u"  \"\u5F20\u4E09\",\r\n";
        text += u"  \"x\" \"y\"]";
        Form1->Memo1->SetText(text);
        memo1->moveCursor(QTextCursor::Start);
        QCOMPARE(
            ClickAndCloseBoxes(Widget<QPushButton>("Button2")),
            QStringList{"error: line 62, column 7: expected ',' or ']' after an array element, found '\"'"});
        const QString shown = memo1->toPlainText();
        QCOMPARE(memo1->textCursor().position(), shown.lastIndexOf(QChar(u'"'), shown.size() - 3));
        QCOMPARE(memo1->textCursor().blockNumber(), 61);
        QVERIFY(memo1->viewport()->rect().contains(memo1->cursorRect()));
        QCOMPARE(Form1->Memo1->Text(), text);
    }

    void messageBoxesAndTheErrorReportAreModalBoxes() {
        auto* memo1 = Widget<QPlainTextEdit>("Memo1");
        memo1->clear();
        QTest::keyClicks(memo1, "  ");
        QCOMPARE(ClickAndCloseBoxes(Widget<QPushButton>("Button3")), QStringList{"要解析数据不能为空！"});
        QCOMPARE(memo1->toPlainText(), QString("  "));

        memo1->setPlainText("[1]");
        QCOMPARE(ClickAndCloseBoxes(Widget<QPushButton>("Button2")),
                 QStringList{"error: Invalid class typecast"});
        QCOMPARE(memo1->toPlainText(), QString("[1]"));

        const QStringList path = ClickAndCloseBoxes(Widget<QPushButton>("Button7"));
        QCOMPARE(path.size(), 6);
        QCOMPARE(path.mid(1), (QStringList{"2010-10-17T01:23:20", "1", "iPhone 8s", "3", "hello"}));
        QCOMPARE(Widget<QPlainTextEdit>("Memo2")->toPlainText().size(), 358);
    }

    // Out of the box the weather button asks the bundled sample service, with the wait cursor
    // shown while the query runs and taken away after.
    void webQueryShowsItsAnswerAndTheBusyCursorMeanwhile() {
        FPlatform->BeginBusy();
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        FPlatform->EndBusy();
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        QVERIFY(ClickAndCloseBoxes(Widget<QPushButton>("Button4")).isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(Widget<QPlainTextEdit>("Memo2")->toPlainText().startsWith(
            "date: 2024-03-15\ncurrentCity: 西安\n"));
        QVERIFY(Widget<QPlainTextEdit>("Memo1")->toPlainText().startsWith("{\"error\":0,"));

        // A failed query reports its error and takes the cursor away too.
        Form1->WebQuerySettings.ParcelTrackingHost = u"http://127.0.0.1:99999";
        const QStringList shown = ClickAndCloseBoxes(Widget<QPushButton>("Button6"));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith("error: Request to http://127.0.0.1:99999 failed"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Long work (the dataset screen's conversions) runs on a thread of its own: the window's event
    // loop goes on meanwhile, with the wait cursor; an exception reaches the caller.
    void longWorkRunsBesideTheEventLoopWithTheBusyCursor() {
        std::atomic<bool> looped = false;
        Qt::CursorShape shape = Qt::ArrowCursor;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (QApplication::overrideCursor() != nullptr) shape = QApplication::overrideCursor()->shape();
            looped = true;
        });
        const std::thread::id window = std::this_thread::get_id();
        std::thread::id worker = window;
        bool sawLoop = false;
        ticker.start();
        FPlatform->RunBusy([&] {
            worker = std::this_thread::get_id();
            // Ends as soon as the event loop has run a timer event (the bound only keeps a broken
            // build from hanging).
            for (int i = 0; i < 100000 && !looped; ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            sawLoop = looped;
        });
        ticker.stop();
        QVERIFY(worker != window);
        QVERIFY(sawLoop);
        QCOMPARE(shape, Qt::WaitCursor);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 FPlatform->RunBusy([] { throw std::runtime_error("x"); }));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A line too long to lay out whole shows in part, read-only; a text of short lines whole.
    void textAreaShowsAVeryLongLineInPart() {
        auto* memo1 = Widget<QPlainTextEdit>("Memo1");
        Form1->Memo1->SetText(u"[" + std::u16string(1000000, u'1') + u"]");
        QVERIFY(memo1->isReadOnly());
        QVERIFY(memo1->toPlainText().endsWith(
            "[a line of 1000002 characters; the first 20000 are shown, the text is kept whole]"));
        QCOMPARE(Form1->Memo1->Text().size(), size_t(1000002));
        Form1->Memo1->SetText(u"[1,\n2]");
        QVERIFY(!memo1->isReadOnly());
        QCOMPARE(memo1->toPlainText(), QString("[1,\n2]"));
    }

    void datasetButtonShowsTheOneDatasetWindow() {
        QWidget* form2 = TQtPlatform::FormWidget(*Form2);
        QVERIFY(form2 != nullptr);
        QVERIFY(!form2->isVisible());
        ClickAndCloseBoxes(Widget<QPushButton>("Button5"));
        QVERIFY(QTest::qWaitForWindowExposed(form2));
        QCOMPARE(form2->windowTitle(), QString("Form2"));
        QCOMPARE(form2->size(), QSize(320, 604));
        form2->close();
        QVERIFY(!Form2->Visible());
        ClickAndCloseBoxes(Widget<QPushButton>("Button5"));
        QVERIFY(form2->isVisible());
        QCOMPARE(TQtPlatform::FormWidget(*Form2), form2);

        auto* grid = Widget<QTableView>("StringGrid1", form2);
        QCOMPARE(grid->model()->columnCount(), 28);
        QCOMPARE(grid->columnWidth(1), 136);
        for (const char* name : {"Button1", "Button2"})
            QVERIFY(Widget<QPushButton>(name, form2)->isEnabled());
        // What the program writes into the grid shows in the table.
        Form2->StringGrid1->Columns(0)->SetHeader(u"序号");
        Form2->StringGrid1->SetRowCount(2);
        Form2->StringGrid1->SetCells(1, 1, u"张三");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(Header(grid, 0), QString("序号"));
        QCOMPARE(Cell(grid, 1, 1), QString("张三"));
    }

    // Both buttons of the dataset screen on the sample database: the time in a box, the JSON
    // in the text area, the table in the grid; a load of the user's edit; an error box that
    // leaves the grid as it was.
    void datasetScreenConvertsBothWays() {
        // The screen is given its database, as start-up gives it the one the settings name.
        Form2->DatabaseName = QString(JP_SAMPLE_DATABASE).toStdU16String();
        Form2->Show();
        QWidget* form2 = TQtPlatform::FormWidget(*Form2);
        QVERIFY(QTest::qWaitForWindowExposed(form2));
        const auto isMilliseconds = [](const QStringList& shown) {
            bool number = false;
            if (shown.size() == 1) shown[0].toUInt(&number);
            return number;
        };

        QVERIFY(isMilliseconds(ClickAndCloseBoxes(Widget<QPushButton>("Button1", form2))));
        auto* memo1 = Widget<QPlainTextEdit>("Memo1", form2);
        QVERIFY(memo1->toPlainText().startsWith("[{\"IsStru\":1,\"ID\":\"I\",\"\\u540D\\u79F0\":\"S40\","));
        QCOMPARE(memo1->toPlainText(), QString::fromStdU16String(Form2->Memo1->Text()));

        QVERIFY(isMilliseconds(ClickAndCloseBoxes(Widget<QPushButton>("Button2", form2))));
        auto* grid = Widget<QTableView>("StringGrid1", form2);
        QCOMPARE(grid->model()->rowCount(), 24);
        QCOMPARE(Header(grid, 0), QString("序号"));
        QCOMPARE(Header(grid, 1), QString("ID"));
        QCOMPARE(Header(grid, 2), QString("名称"));
        QCOMPARE(Cell(grid, 0, 0), QString("0"));
        QCOMPARE(Cell(grid, 0, 1), QString("1"));
        QCOMPARE(Cell(grid, 0, 2), QString("办公自动化系统升级"));
        QCOMPARE(Cell(grid, 23, 1), QString("24"));

        memo1->setPlainText("[{\"IsStru\":1,\"A\":\"S5\"},[\"x\"]]");
        QVERIFY(isMilliseconds(ClickAndCloseBoxes(Widget<QPushButton>("Button2", form2))));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(Header(grid, 1), QString("A"));
        QCOMPARE(Cell(grid, 0, 1), QString("x"));
        QCOMPARE(Cell(grid, 0, 2), QString());

        memo1->setPlainText("{}");
        QCOMPARE(ClickAndCloseBoxes(Widget<QPushButton>("Button2", form2)),
                 QStringList{"error: Invalid class typecast"});
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(Cell(grid, 0, 1), QString("x"));
    }

    // The grid's view reads the control's cells as it needs them: after a table given at once,
    // every cell and header reads back as the control holds it and the view keeps its look; a
    // second, narrower table leaves no cell of the first. A table given at once resets the view
    // once, a cell written changes that cell only.
    void gridShowsCellsGivenAtOnceAsTheControlHoldsThem() {
        Form2->Show();
        QWidget* form2 = TQtPlatform::FormWidget(*Form2);
        QVERIFY(QTest::qWaitForWindowExposed(form2));
        auto* view = Widget<QTableView>("StringGrid1", form2);
        QAbstractItemModel* model = view->model();
        ui::TStringGrid& grid = *Form2->StringGrid1;
        const auto sameAsTheControl = [&]() -> QString {
            if (model->rowCount() != grid.RowCount() || model->columnCount() != grid.ColumnCount())
                return QString("%1 x %2 shown").arg(model->rowCount()).arg(model->columnCount());
            for (int c = 0; c < grid.ColumnCount(); ++c) {
                if (FromQString(Header(view, c)) != grid.Columns(c)->Header())
                    return QString("header %1").arg(c);
                for (int r = 0; r < grid.RowCount(); ++r)
                    if (FromQString(Cell(view, r, c)) != grid.Cells(c, r))
                        return QString("cell %1,%2").arg(r).arg(c);
            }
            return {};
        };
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

        grid.Columns(0)->SetHeader(u"序号");
        grid.Columns(1)->SetHeader(u"名称");
        grid.AssignCells(3, 4,
                         {u"0", u"张三", u"a\tb", u"", u"1", u"李四", u"", u"x", u"2", u"", u"王五", u"y"});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(sameAsTheControl(), QString());
        QCOMPARE(Cell(view, 1, 1), QString("李四"));
        QCOMPARE(Cell(view, 2, 3), QString("y"));
        QCOMPARE(view->rowHeight(2), 50);
        QCOMPARE(view->columnWidth(1), 136);
        QCOMPARE(view->columnWidth(2), 81);
        QCOMPARE(view->columnWidth(27), ui::TStringGrid::DefaultColumnWidth);

        grid.SetCells(2, 1, u"z");
        QCOMPARE(resets.size(), 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].toModelIndex(), model->index(1, 2));
        QCOMPARE(Cell(view, 1, 2), QString("z"));

        grid.AssignCells(2, 2, {u"0", u"赵六", u"1", u"孙七"});
        QCOMPARE(resets.size(), 2);
        QCOMPARE(sameAsTheControl(), QString());
        QCOMPARE(model->rowCount(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 2; c < model->columnCount(); ++c) QCOMPARE(Cell(view, r, c), QString());
        QCOMPARE(Cell(view, 1, 1), QString("孙七"));
        QCOMPARE(view->columnWidth(1), 136);
        // A table of the same size is news to the view too.
        grid.AssignCells(2, 2, {u"0", u"周八", u"1", u"吴九"});
        QCOMPARE(resets.size(), 3);
        QCOMPARE(Cell(view, 1, 1), QString("吴九"));
    }

    void codePaneShowsTheLastClicksExampleColouredWithItsOutputLinesMarked() {
        QVERIFY(ClickAndCloseBoxes(Widget<QPushButton>("CodeButton")).isEmpty());
        QWidget* pane = TQtPlatform::FormWidget(*app::CodeForm);
        QVERIFY(pane != nullptr && pane->isVisible());
        auto* view = Widget<QPlainTextEdit>("CodeView", pane);
        QVERIFY(view->isReadOnly());

        for (const char* name : {"Button1", "Button7"}) {
            ClickAndCloseBoxes(Widget<QPushButton>(name));
            const app::TExample& example = *app::CodeForm->Example();
            QCOMPARE(view->toPlainText(), QString::fromUtf8(*example.Source));
            QCOMPARE(Widget<QLabel>("FileLabel", pane)->text(),
                     "examples/" + QString::fromUtf8(example.File));
            const std::vector<int32_t> lines = app::OutputLines(example);
            const QList<QTextEdit::ExtraSelection> marks = view->extraSelections();
            QCOMPARE(marks.size(), static_cast<qsizetype>(lines.size()));
            for (qsizetype i = 0; i < marks.size(); ++i)
                QCOMPARE(marks[i].cursor.blockNumber(), lines[static_cast<size_t>(i)]);
        }

        // The colours: a keyword bold, a string literal and a comment each in a format of their own.
        const auto formatAt = [view](const QString& line, const QString& part) {
            for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
                const qsizetype at = b.text().indexOf(part);
                if (!b.text().contains(line) || at < 0) continue;
                for (const QTextLayout::FormatRange& r : b.layout()->formats())
                    if (r.start <= at && at < r.start + r.length) return r.format;
                return QTextCharFormat();
            }
            qFatal("no line with %s", qPrintable(line));
        };
        const QTextCharFormat keyword = formatAt("    if (root == nullptr) return;", "return");
        QCOMPARE(keyword.fontWeight(), static_cast<int>(QFont::Bold));
        const QTextCharFormat literal = formatAt("GetPathValue<String>(u\"Data.Index2\")", "Data.Index2");
        const QTextCharFormat comment = formatAt("// Read by path", "Read by path");
        QVERIFY(comment.fontItalic());
        QVERIFY(literal.foreground() != comment.foreground() && literal.foreground() != keyword.foreground());

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(Widget<QPushButton>("CopyButton", pane), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(*app::CodeForm->Example()->Source));
    }

    // Language en: every caption, label, button, prompt and tooltip of the four windows in
    // English; the walkthroughs' data (the memos' texts) stays as it is.
    void englishWindowHasNoChineseTextOfItsOwn() {
        FApplication.reset();
        FPlatform.reset();
        FPlatform = std::make_unique<TQtPlatform>(FArgc, FArgv, ui::ControlServices());
        FPlatform->SetTranslation(app::WindowTranslation(u"en"));
        FApplication = std::make_unique<ui::TApplication>(*FPlatform);
        FApplication->Initialize();
        app::CreateForms(*FApplication);
        const auto chinese = [](const QString& text) {
            for (QChar c : text)
                if ((c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || c.unicode() >= 0xFF00) return true;
            return false;
        };
        int checked = 0;
        for (ui::TForm* form :
             {static_cast<ui::TForm*>(Form1), static_cast<ui::TForm*>(Form2),
              static_cast<ui::TForm*>(app::CodeForm), static_cast<ui::TForm*>(app::ExplorerForm)}) {
            QWidget* window = TQtPlatform::FormWidget(*form);
            QVERIFY(!chinese(window->windowTitle()));
            for (QWidget* w : window->findChildren<QWidget*>()) {
                QStringList texts{w->toolTip()};
                if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
                if (auto* b = qobject_cast<QPushButton*>(w)) texts << b->text();
                if (auto* e = qobject_cast<QLineEdit*>(w)) texts << e->placeholderText();
                for (const QString& t : texts) {
                    QVERIFY2(!chinese(t), qPrintable(w->objectName() + ": " + t));
                    checked += t.isEmpty() ? 0 : 1;
                }
            }
        }
        QVERIFY(checked > 20);
        QCOMPARE(Widget<QPushButton>("Button1", TQtPlatform::FormWidget(*Form1))->text(), QString("Parse"));
        QCOMPARE(Widget<QPushButton>("CodeButton", TQtPlatform::FormWidget(*Form1))->text(), QString("Code"));
        // The data stays: the start-up sample keeps its Chinese.
        QVERIFY(chinese(Widget<QPlainTextEdit>("Memo1", TQtPlatform::FormWidget(*Form1))->toPlainText()));
    }

    // The explorer in its own window: a file opened (its tree read on a worker), a row selected in
    // the real tree view, the path box typed into, and the main screen's Ctrl+E.
    void explorerOpensSelectsAndReadsAPath() {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(R"({"k": {"z": [1, {"q": 7}]}, "x.y": "张三"})");
        file.close();
        app::ExplorerForm->OpenFile(FromQString(file.fileName()));
        app::ExplorerForm->WaitForWorkers();
        QCoreApplication::processEvents();
        app::ExplorerForm->Show();
        QWidget* window = TQtPlatform::FormWidget(*app::ExplorerForm);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        auto* tree = Widget<QTreeView>("Tree", window);
        QAbstractItemModel* model = tree->model();
        const QModelIndex root = model->index(0, 0, {});
        QCOMPARE(model->data(model->index(0, 2, {})).toString(), QString("2 members"));
        const QModelIndex k = model->index(0, 0, root);
        const QModelIndex z = model->index(0, 0, k);
        const QModelIndex q = model->index(0, 0, model->index(1, 0, z));
        QCOMPARE(model->data(q).toString(), QString("q"));
        QCOMPARE(model->data(q.siblingAtColumn(1)).toString(), QString("TJSONNumber"));
        tree->setCurrentIndex(q);
        QCOMPARE(Widget<QLabel>("PathText", window)->text(), QString("k.z[1].q"));
        QCOMPARE(Widget<QLabel>("CodeText", window)->text(),
                 QString("root->GetPathValue<int32_t>(u\"k.z[1].q\")"));
        QCOMPARE(Widget<QPlainTextEdit>("Editor", window)->textCursor().selectedText(), QString("7"));
        QCOMPARE(Widget<QLabel>("ReadResult", window)->text(), QString("7"));

        auto* pathEdit = Widget<QLineEdit>("PathEdit", window);
        pathEdit->clear();
        QTest::keyClicks(pathEdit, "['x.y']");
        // The type chosen for q stays until another is chosen.
        QCOMPARE(Widget<QLabel>("ReadResult", window)->text(),
                 QString("EConvertError: '张三' is not a valid integer value\n"
                         "['x.y'] resolved (TJSONString: 张三); it does not read as int32"));
        auto* typeBox = Widget<QComboBox>("TypeBox", window);
        QTest::keyClick(typeBox, Qt::Key_Home);
        QCOMPARE(typeBox->currentText(), QString("String"));
        QCOMPARE(Widget<QLabel>("ReadResult", window)->text(), QString("张三"));
        QTest::keyClicks(pathEdit, ".a");
        QCOMPARE(
            Widget<QLabel>("ReadResult", window)->text(),
            QString("EJSONException: Value '['x.y'].a' not found\n"
                    "['x.y'] resolved (TJSONString: 张三); it is not an object, so it has no member 'a'"));

        // Ctrl+E on the main screen opens its input area's text.
        app::ExplorerForm->Hide();
        Widget<QPlainTextEdit>("Memo1")->setPlainText(R"({"from": "Memo1"})");
        FWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FWindow));
        Widget<QPlainTextEdit>("Memo1")->setFocus();
        QTest::keyClick(Widget<QPlainTextEdit>("Memo1"), Qt::Key_E, Qt::ControlModifier);
        app::ExplorerForm->WaitForWorkers();
        QCoreApplication::processEvents();
        QVERIFY(window->isVisible());
        QCOMPARE(model->data(model->index(0, 0, model->index(0, 0, {}))).toString(), QString("from"));
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
