// The Qt 6 Widgets back end: one peer per control keeps a widget showing the control's model,
// and hands what the user types back to the model.
#include "ui/qt/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QSyntaxHighlighter>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTranslator>

namespace ui::qt {

QString ToQString(StringView s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

String FromQString(const QString& s) {
    return String(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

namespace {

// The program's code for the controls, as the platform was given it: the peers call it.
const TControlServices* gServices = nullptr;
const TControlServices& Services() { return *gServices; }

} // namespace

namespace {

// A memo's text as the widget shows it: CR LF, CR and LF all start a new line.
QString DisplayLines(StringView text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            shown += QChar(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

// A text of the screens themselves (a caption, a label, a button, a prompt, a tooltip) in the
// window's language: the translation installed for the program's context, else the text itself.
// Memo and edit contents and grid cells are the walkthroughs' data and are never translated.
QString Tr(StringView s) {
    if (s.empty()) return QString();
    return QCoreApplication::translate(TQtPlatform::TranslationContext, ToQString(s).toUtf8().constData());
}

// C++ colouring for the code view: keywords, string and character literals, comments, numbers,
// preprocessor lines. Enough for the examples; no parser behind it.
class TCppHighlighter : public QSyntaxHighlighter {
public:
    explicit TCppHighlighter(QTextDocument* Document) : QSyntaxHighlighter(Document) {
        QTextCharFormat keyword;
        keyword.setForeground(QColor(0x00, 0x33, 0x99));
        keyword.setFontWeight(QFont::Bold);
        QTextCharFormat number;
        number.setForeground(QColor(0x99, 0x33, 0x00));
        QTextCharFormat literal;
        literal.setForeground(QColor(0x00, 0x73, 0x00));
        QTextCharFormat preprocessor;
        preprocessor.setForeground(QColor(0x80, 0x00, 0x80));
        FComment.setForeground(QColor(0x70, 0x70, 0x70));
        FComment.setFontItalic(true);
        // Later rules win where they overlap: a keyword inside a string is string, inside a comment
        // comment.
        FRules.push_back({QRegularExpression(QStringLiteral(
                              "\\b(auto|bool|break|case|catch|char|char16_t|class|const|constexpr|continue|"
                              "default|delete|do|double|else|enum|explicit|extern|false|float|for|if|inline|"
                              "int|int32_t|int64_t|long|namespace|new|noexcept|nullptr|operator|private|"
                              "public|return|size_t|static|static_cast|struct|switch|template|this|throw|"
                              "true|try|uint32_t|uint8_t|using|virtual|void|while)\\b")),
                          keyword});
        FRules.push_back(
            {QRegularExpression(QStringLiteral("\\b(0[xX][0-9a-fA-F]+|[0-9]+(\\.[0-9]+)?)\\b")), number});
        FRules.push_back({QRegularExpression(QStringLiteral("^\\s*#.*$")), preprocessor});
        FRules.push_back(
            {QRegularExpression(QStringLiteral("(u8|u|U|L)?\"(\\\\.|[^\"\\\\])*\"|'(\\\\.|[^'\\\\])'")),
             literal});
        FRules.push_back({QRegularExpression(QStringLiteral("//.*$")), FComment});
    }

protected:
    void highlightBlock(const QString& Text) override {
        for (const TRule& rule : FRules) {
            QRegularExpressionMatchIterator it = rule.Pattern.globalMatch(Text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                // A "//" inside a string literal starts no comment.
                if (&rule.Format == &FRules.back().Format && InLiteral(Text, m.capturedStart())) continue;
                setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()),
                          rule.Format);
            }
        }
        // Block comments, which may span lines: state 1 means the line starts inside one.
        setCurrentBlockState(0);
        qsizetype start = previousBlockState() == 1 ? 0 : Text.indexOf(QStringLiteral("/*"));
        while (start >= 0) {
            const qsizetype end = Text.indexOf(QStringLiteral("*/"), start);
            const qsizetype length = end < 0 ? Text.size() - start : end - start + 2;
            if (end < 0) setCurrentBlockState(1);
            setFormat(static_cast<int>(start), static_cast<int>(length), FComment);
            start = Text.indexOf(QStringLiteral("/*"), start + length);
        }
    }

private:
    struct TRule {
        QRegularExpression Pattern;
        QTextCharFormat Format;
    };

    // Whether Position lies inside a double-quoted literal of Text.
    static bool InLiteral(const QString& Text, qsizetype Position) {
        bool inside = false;
        for (qsizetype i = 0; i < Position; ++i) {
            if (Text[i] == QChar(u'\\'))
                ++i;
            else if (Text[i] == QChar(u'"'))
                inside = !inside;
        }
        return inside;
    }

    std::vector<TRule> FRules;
    QTextCharFormat FComment;
};

// ---------------------------------------------------------------------------------------------
// Peers
// ---------------------------------------------------------------------------------------------
class TQtPeer : public TControlPeer {
public:
    TQtPeer(TControl& Control, QWidget* Widget) : FControl(Control), FWidget(Widget) {
        FWidget->setObjectName(ToQString(Control.Name()));
    }
    // The control is going: so is its widget, with its signal connections. Children's peers go
    // first (their controls are destroyed before the parent's), so nothing is deleted twice.
    ~TQtPeer() override { delete FWidget; }

    void Changed() override {
        const TBounds& b = FControl.Bounds();
        FWidget->setGeometry(b.Left, b.Top, b.Width, b.Height);
        FWidget->setEnabled(FControl.Enabled());
        FWidget->setToolTip(Tr(FControl.Hint()));
        if (FControl.FontSize() > 0 && FWidget->font().pixelSize() != FControl.FontSize()) {
            QFont f = FWidget->font();
            f.setPixelSize(FControl.FontSize());
            FWidget->setFont(f);
        }
        SyncOwn();
        FWidget->setVisible(FControl.Visible());
    }

    QWidget* Widget() const noexcept { return FWidget; }

protected:
    virtual void SyncOwn() {}

    TControl& FControl;
    QWidget* FWidget;
};

class TLabelPeer : public TQtPeer {
public:
    TLabelPeer(TTextLabel& Label, QWidget* Parent) : TQtPeer(Label, new QLabel(Parent)), FLabel(Label) {
        label()->setTextFormat(Qt::PlainText);
    }

protected:
    void SyncOwn() override {
        label()->setText(DisplayLines(FromQString(Tr(FLabel.Text()))));
        Qt::Alignment a = Qt::AlignVCenter;
        switch (FLabel.TextAlign()) {
        case TTextAlign::Leading: a |= Qt::AlignLeading; break;
        case TTextAlign::Center: a |= Qt::AlignHCenter; break;
        case TTextAlign::Trailing: a |= Qt::AlignTrailing; break;
        }
        label()->setAlignment(a);
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(FWidget); }
    TTextLabel& FLabel;
};

class TMemoPeer : public TQtPeer {
public:
    TMemoPeer(TMemo& Memo, QWidget* Parent) : TQtPeer(Memo, new QPlainTextEdit(Parent)), FMemo(Memo) {
        QObject::connect(edit(), &QPlainTextEdit::textChanged, edit(), [this] {
            if (FUpdating) return;
            // The raw text keeps every character the user typed; blocks are joined by U+2029.
            QString typed = edit()->document()->toRawText();
            typed.replace(QChar::ParagraphSeparator, QChar(u'\n'));
            FShown = FromQString(typed);
            Services().MemoEdited(FMemo, FShown);
        });
    }

protected:
    void SyncOwn() override {
        edit()->setLineWrapMode(FMemo.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Writing the same text again would move the user's cursor for nothing.
        if (!FShowing || FShown != FMemo.Text()) {
            FUpdating = true;
            edit()->setPlainText(DisplayLines(FMemo.Text()));
            FUpdating = false;
            FShown = FMemo.Text();
            FShowing = true;
        }
        if (FPlacements != FMemo.CaretPlacements()) {
            FPlacements = FMemo.CaretPlacements();
            // The shown text has one line feed where the model may hold CR LF.
            const StringView text = FMemo.Text();
            const auto index = static_cast<size_t>(FMemo.CaretPosition());
            qsizetype shown = 0;
            for (size_t i = 0; i < index && i < text.size(); ++i)
                if (!(text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')) ++shown;
            QTextCursor cursor = edit()->textCursor();
            cursor.setPosition(
                static_cast<int>(std::min<qsizetype>(shown, edit()->document()->characterCount() - 1)));
            edit()->setTextCursor(cursor);
            edit()->ensureCursorVisible();
            edit()->setFocus(Qt::OtherFocusReason);
        }
    }

private:
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(FWidget); }
    TMemo& FMemo;
    String FShown;
    uint32_t FPlacements = 0;
    bool FShowing = false;
    bool FUpdating = false;
};

class TEditPeer : public TQtPeer {
public:
    TEditPeer(TEdit& Edit, QWidget* Parent) : TQtPeer(Edit, new QLineEdit(Parent)), FEdit(Edit) {
        QObject::connect(line(), &QLineEdit::textEdited, line(),
                         [this](const QString& text) { FEdit.UserEdited(FromQString(text)); });
    }

protected:
    void SyncOwn() override {
        const QString text = ToQString(FEdit.Text());
        if (line()->text() != text) line()->setText(text);
        line()->setPlaceholderText(Tr(FEdit.TextPrompt()));
    }

private:
    QLineEdit* line() const { return static_cast<QLineEdit*>(FWidget); }
    TEdit& FEdit;
};

class TButtonPeer : public TQtPeer {
public:
    TButtonPeer(TButton& Button, QWidget* Parent)
        : TQtPeer(Button, new QPushButton(Parent)), FButton(Button) {
        QObject::connect(button(), &QAbstractButton::clicked, button(),
                         [this] { Services().Click(FButton); });
    }

protected:
    void SyncOwn() override { button()->setText(Tr(FButton.Text())); }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(FWidget); }
    TButton& FButton;
};

// A read-only plain text view, a fixed-width font, the C++ highlighter, and the marked lines drawn
// on a tinted background.
class TCodeViewPeer : public TQtPeer {
public:
    TCodeViewPeer(TCodeView& View, QWidget* Parent) : TQtPeer(View, new QPlainTextEdit(Parent)), FView(View) {
        edit()->setReadOnly(true);
        edit()->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        new TCppHighlighter(edit()->document()); // the document owns it
    }

protected:
    void SyncOwn() override {
        if (!FShowing || FShown != FView.Text()) {
            edit()->setPlainText(ToQString(FView.Text()));
            FShown = FView.Text();
            FShowing = true;
        }
        QList<QTextEdit::ExtraSelection> marks;
        for (int32_t line : FView.MarkedLines()) {
            const QTextBlock block = edit()->document()->findBlockByNumber(line);
            if (!block.isValid()) continue;
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(QColor(0xff, 0xf3, 0xb0));
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            mark.cursor = QTextCursor(block);
            marks << mark;
        }
        edit()->setExtraSelections(marks);
        if (!FView.MarkedLines().empty()) {
            // The first marked line in sight.
            const QTextBlock first = edit()->document()->findBlockByNumber(FView.MarkedLines().front());
            if (first.isValid()) {
                edit()->setTextCursor(QTextCursor(first));
                edit()->centerCursor();
            }
        }
    }

private:
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(FWidget); }
    TCodeView& FView;
    String FShown;
    bool FShowing = false;
};

class TGridPeer : public TQtPeer {
public:
    TGridPeer(TStringGrid& Grid, QWidget* Parent) : TQtPeer(Grid, new QTableWidget(Parent)), FGrid(Grid) {
        table()->verticalHeader()->setVisible(false);
        // The grid is filled by code; what the user could type into it would reach no model.
        table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    void CellChanged(int32_t Col, int32_t Row) override { ShowCell(Col, Row); }

protected:
    void SyncOwn() override {
        QTableWidget* t = table();
        t->setColumnCount(FGrid.ColumnCount());
        t->setRowCount(FGrid.RowCount());
        t->verticalHeader()->setDefaultSectionSize(FGrid.RowHeight());
        QStringList headers;
        for (int32_t c = 0; c < FGrid.ColumnCount(); ++c) {
            headers << ToQString(Services().Columns(FGrid, c)->Header());
            t->setColumnWidth(c, Services().Columns(FGrid, c)->Width());
        }
        t->setHorizontalHeaderLabels(headers);
        for (int32_t r = 0; r < FGrid.RowCount(); ++r)
            for (int32_t c = 0; c < FGrid.ColumnCount(); ++c) ShowCell(c, r);
    }

private:
    void ShowCell(int32_t Col, int32_t Row) {
        const QString text = ToQString(Services().Cells(FGrid, Col, Row));
        if (QTableWidgetItem* item = table()->item(Row, Col)) {
            if (item->text() != text) item->setText(text);
        } else if (!text.isEmpty()) {
            table()->setItem(Row, Col, new QTableWidgetItem(text));
        }
    }

    QTableWidget* table() const { return static_cast<QTableWidget*>(FWidget); }
    TStringGrid& FGrid;
};

// The window of a form: its size is the form's client area, in both directions.
class TFormWindow : public QWidget {
public:
    explicit TFormWindow(TForm& Form) : FForm(Form) {}

    bool FSyncing = false;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (FSyncing) return;
        const QSize s = e->size();
        if (s.width() != FForm.ClientWidth() || s.height() != FForm.ClientHeight())
            Services().SetClientSize(FForm, s.width(), s.height());
    }

    void closeEvent(QCloseEvent* e) override {
        QWidget::closeEvent(e);
        FSyncing = true;
        Services().SetVisible(FForm, false);
        FSyncing = false;
        TApplication* app = Services().Application();
        if (app != nullptr && app->MainForm() == &FForm) QCoreApplication::quit();
    }

private:
    TForm& FForm;
};

class TFormPeer : public TQtPeer {
public:
    explicit TFormPeer(TForm& Form) : TQtPeer(Form, new TFormWindow(Form)), FForm(Form) {}

    void Changed() override {
        auto* w = static_cast<TFormWindow*>(FWidget);
        w->FSyncing = true;
        w->setWindowTitle(Tr(FForm.Caption()));
        if (w->width() != FForm.ClientWidth() || w->height() != FForm.ClientHeight())
            w->resize(FForm.ClientWidth(), FForm.ClientHeight());
        w->setEnabled(FForm.Enabled());
        if (FForm.Visible() && !w->isVisible()) {
            if (!FPlaced && FForm.Position() == TFormPosition::ScreenCenter) {
                if (QScreen* screen = QGuiApplication::primaryScreen()) {
                    QRect r(QPoint(), w->size());
                    r.moveCenter(screen->availableGeometry().center());
                    w->move(r.topLeft());
                }
            }
            FPlaced = true;
            w->show();
        } else if (!FForm.Visible() && w->isVisible()) {
            w->hide();
        }
        w->FSyncing = false;
    }

private:
    TForm& FForm;
    bool FPlaced = false;
};

void MakePeers(TControl& control, QWidget* parent) {
    std::unique_ptr<TQtPeer> peer;
    // The program tells the kind: its classes' type information is not the module's to read.
    switch (Services().KindOf(control)) {
    case TControlKind::Form: peer = std::make_unique<TFormPeer>(static_cast<TForm&>(control)); break;
    case TControlKind::TextLabel:
        peer = std::make_unique<TLabelPeer>(static_cast<TTextLabel&>(control), parent);
        break;
    case TControlKind::Memo: peer = std::make_unique<TMemoPeer>(static_cast<TMemo&>(control), parent); break;
    case TControlKind::Edit: peer = std::make_unique<TEditPeer>(static_cast<TEdit&>(control), parent); break;
    case TControlKind::Button:
        peer = std::make_unique<TButtonPeer>(static_cast<TButton&>(control), parent);
        break;
    case TControlKind::StringGrid:
        peer = std::make_unique<TGridPeer>(static_cast<TStringGrid&>(control), parent);
        break;
    case TControlKind::CodeView:
        peer = std::make_unique<TCodeViewPeer>(static_cast<TCodeView&>(control), parent);
        break;
    case TControlKind::Other: peer = std::make_unique<TQtPeer>(control, new QWidget(parent)); break;
    }
    QWidget* widget = peer->Widget();
    // Children first, so that the window shows complete when the form's peer shows it.
    for (TControl* child : control.Children()) MakePeers(*child, widget);
    Services().SetPeer(control, std::move(peer));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TQtPlatform
// ---------------------------------------------------------------------------------------------
TQtPlatform::TQtPlatform(int& Argc, char** Argv, const TControlServices& Services)
    : FArgc(Argc), FArgv(Argv), FServices(Services) {
    gServices = &Services;
}

TQtPlatform::~TQtPlatform() {
    if (FTranslator != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(FTranslator.get());
}

void TQtPlatform::Initialize() {
    if (FOffscreen && QCoreApplication::instance() == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QCoreApplication::instance() == nullptr)
        FOwnApplication = std::make_unique<QApplication>(FArgc, FArgv);
    // Only the main form's window ends the run; the dataset screen may be closed and shown again.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!FTranslation.empty() && FTranslator == nullptr) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(FTranslation.data(), static_cast<int>(FTranslation.size()))) {
            QCoreApplication::installTranslator(translator.get());
            FTranslator = std::move(translator);
        }
    }
}

void TQtPlatform::FormCreated(TForm& Form) { MakePeers(Form, nullptr); }

void TQtPlatform::Run(TForm& MainForm) {
    FServices.SetVisible(MainForm, true);
    QApplication::exec();
}

void TQtPlatform::ShowMessage(const String& Msg) {
    if (FListener) return FListener(TEvent{TEventKind::Message, Msg});
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), ToQString(Msg),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TQtPlatform::HandleException(const String& Msg) {
    if (FListener) return FListener(TEvent{TEventKind::Error, Msg});
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), ToQString(Msg),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TQtPlatform::BeginBusy() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The work that follows keeps the event loop waiting: let the cursor and the pressed button
    // reach the screen first. Input stays queued, so no other handler can start meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQtPlatform::EndBusy() { QApplication::restoreOverrideCursor(); }

void TQtPlatform::SetClipboardText(const String& Text) {
    QGuiApplication::clipboard()->setText(ToQString(Text));
}

QWidget* TQtPlatform::FormWidget(const TForm& Form) {
    auto* peer = dynamic_cast<TQtPeer*>(Form.Peer());
    return peer != nullptr ? peer->Widget() : nullptr;
}

bool TQtPlatform::SaveFormImage(TForm& Form, const std::string& Path) {
    QWidget* w = FormWidget(Form);
    if (w == nullptr) return false;
    FServices.SetVisible(Form, true);
    QCoreApplication::processEvents();
    return w->grab().save(QString::fromStdString(Path), "PNG");
}

} // namespace ui::qt
