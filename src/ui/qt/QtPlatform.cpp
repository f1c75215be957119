// The Qt 6 Widgets back end: one peer per control keeps a widget showing the control's model,
// and hands what the user types back to the model.
#include "ui/qt/QtPlatform.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSyntaxHighlighter>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>

namespace ui::qt {

// Copies the UTF-16 code units as they are. The length is passed along, so a null character inside
// the text does not end it.
QString ToQString(StringView s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// The way back, again unit for unit: a text that goes through both functions comes out unchanged,
// unpaired surrogates included.
String FromQString(const QString& s) {
    return String(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

namespace {

// The program's code for the controls, as the platform was given it: the peers call it.
const TControlServices* gServices = nullptr;
// The pointer is null until the TQtPlatform constructor sets it, and it is not checked here, so a
// platform has to exist before a peer or model is used.
const TControlServices& Services() { return *gServices; }

} // namespace

namespace {

// A memo's text as the widget shows it: CR LF, CR and LF all start a new line.
QString DisplayLines(StringView text) {
    QString shown;
    // The result can only be as long as the text or shorter, so one reservation is enough.
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            shown += QChar(u'\n');
            // The LF of a CR LF pair is skipped, so the pair gives one break: "a\r\nb\rc" becomes
            // "a\nb\nc", while "\r\n\r\n" still gives two breaks.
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
    // The text itself is the lookup key, in UTF-8, so a caption has to match the translation's
    // source text exactly. Without a match Qt hands the source text back.
    return QCoreApplication::translate(TQtPlatform::TranslationContext, ToQString(s).toUtf8().constData());
}

// C++ colouring for the code view: keywords, string and character literals, comments, numbers,
// preprocessor lines. Enough for the examples; no parser behind it.
class TCppHighlighter : public QSyntaxHighlighter {
public:
    // Builds the rule list that highlightBlock walks. A rule stores a copy of its format, so a
    // format has to be complete before its rule is added; this includes FComment, which
    // highlightBlock also uses directly for block comments.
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
        // The hexadecimal form is tried first, so 0x1F is one number, and 3.14 is matched whole
        // with its fraction. The word boundaries leave digits inside a name, as in x1, alone.
        FRules.push_back(
            {QRegularExpression(QStringLiteral("\\b(0[xX][0-9a-fA-F]+|[0-9]+(\\.[0-9]+)?)\\b")), number});
        // Colours the whole line from its start. The string and line comment rules come later and
        // recolour their parts of it.
        FRules.push_back({QRegularExpression(QStringLiteral("^\\s*#.*$")), preprocessor});
        // A backslash takes the character after it along, so in "a\"b" the escaped quote does not
        // end the literal.
        FRules.push_back(
            {QRegularExpression(QStringLiteral("(u8|u|U|L)?\"(\\\\.|[^\"\\\\])*\"|'(\\\\.|[^'\\\\])'")),
             literal});
        // This rule has to stay the last one: highlightBlock recognises the line comment rule by
        // its place at the end of FRules.
        FRules.push_back({QRegularExpression(QStringLiteral("//.*$")), FComment});
    }

protected:
    // Qt calls this for one line of the document at a time. The rules colour within the line
    // first; block comments follow and overwrite them, with the block state carrying an open
    // comment over to the next line.
    void highlightBlock(const QString& Text) override {
        // The loop takes the rules by reference, not by copy, because the test below compares the
        // address of a rule's format with that of the last rule.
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
        // The state before the first line is -1, so a document starts outside a comment. A line
        // that starts inside one is coloured from position 0, without looking for an opening mark.
        qsizetype start = previousBlockState() == 1 ? 0 : Text.indexOf(QStringLiteral("/*"));
        while (start >= 0) {
            const qsizetype end = Text.indexOf(QStringLiteral("*/"), start);
            const qsizetype length = end < 0 ? Text.size() - start : end - start + 2;
            // Leaves the comment open for the next line. When a line's state changes, Qt
            // highlights the following line again, so opening or closing a comment recolours the
            // lines below.
            if (end < 0) setCurrentBlockState(1);
            setFormat(static_cast<int>(start), static_cast<int>(length), FComment);
            // Looks for another comment behind this one. After an unclosed comment the search
            // starts at the end of the line, finds nothing and ends the loop.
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
        // Each unescaped quote before Position switches between inside and outside. In f("//") one
        // quote precedes the slashes, so they are inside; in "a" // b two do, so they are outside.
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
    // The peer takes over the widget and deletes it in its destructor, although the widget may
    // have a Qt parent too. The object name is set once here; Changed does not update it.
    TQtPeer(TControl& Control, QWidget* Widget) : FControl(Control), FWidget(Widget) {
        FWidget->setObjectName(ToQString(Control.Name()));
    }
    // The control is going: so is its widget, with its signal connections. Children's peers go
    // first (their controls are destroyed before the parent's), so nothing is deleted twice.
    ~TQtPeer() override { delete FWidget; }

    // Brings the widget in line with the model: the common properties first, then what the kind
    // adds through SyncOwn, and visibility last, so that a widget being shown already has its
    // contents.
    void Changed() override {
        const TBounds& b = FControl.Bounds();
        FWidget->setGeometry(b.Left, b.Top, b.Width, b.Height);
        FWidget->setEnabled(FControl.Enabled());
        FWidget->setToolTip(Tr(FControl.Hint()));
        // A size of 0 or less leaves the widget's font alone. A font given in points reports a
        // pixel size of -1, so it differs from a requested size and is replaced; after that the
        // comparison avoids setting the same font again.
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
    // Hook for what one kind of control adds. It runs on each Changed, whatever the change was, so
    // an override must cope with finding nothing new. Controls of kind Other use this empty one.
    virtual void SyncOwn() {}

    TControl& FControl;
    QWidget* FWidget;
};

// QObject is a base so that the peer can be an event filter. As the second base it is destroyed
// first, which takes the filter off the label before TQtPeer deletes the label.
class TLabelPeer : public TQtPeer, public QObject {
public:
    TLabelPeer(TTextLabel& Label, QWidget* Parent) : TQtPeer(Label, new QLabel(Parent)), FLabel(Label) {
        label()->setTextFormat(Qt::PlainText);
        label()->installEventFilter(this);
    }

protected:
    // Turns the release of the left button into the control's click and swallows that event. Other
    // events, and releases on a label without a click handler, go on to the label.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && FLabel.HasOnClick() &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            Services().LabelClick(FLabel);
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

    void SyncOwn() override {
        if (FLabel.HasOnClick()) {
            label()->setCursor(Qt::PointingHandCursor);
            // The label must not use the mouse for selecting text when a click has a meaning of
            // its own.
            label()->setTextInteractionFlags(Qt::NoTextInteraction);
        }
        // Wrapping is for texts of several lines, judged by the model's own text and not by its
        // translation. A text without a line feed stays on one line.
        label()->setWordWrap(FLabel.Text().find(u'\n') != String::npos);
        // The translation is looked up before the line ends are changed, since the lookup needs
        // the text exactly as the program wrote it.
        label()->setText(DisplayLines(FromQString(Tr(FLabel.Text()))));
        // Leading and trailing follow the layout direction: they mean left and right, and change
        // sides in a right-to-left window.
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

// A memo's offsets count its text's code units; the widget shows CR LF as one line break, so
// offsets past such a pair differ by one per pair.
int32_t ShownOffset(StringView text, int32_t offset) {
    // Takes one off for each CR LF pair that lies wholly before the offset. In "a\r\nb" the b has
    // offset 3 and is shown at 2. A negative offset comes back unchanged, because the loop does
    // not run.
    int32_t shown = offset;
    for (size_t i = 0; i + 1 < text.size() && i + 1 < static_cast<size_t>(std::max(offset, 0)); ++i)
        if (text[i] == u'\r' && text[i + 1] == u'\n') --shown;
    return shown;
}

// The inverse of ShownOffset: walks the text counting shown characters and steps over a CR LF pair
// as one. For "a\r\nb" a shown position of 2 gives 3. A position past the end gives the length of
// the text.
int32_t ModelOffset(StringView text, int32_t shown) {
    int32_t seen = 0;
    size_t i = 0;
    for (; i < text.size() && seen < shown; ++i, ++seen)
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    return static_cast<int32_t>(i);
}

// Keeps the model and the editor in step both ways: the editor's signals report the user's typing
// and selecting, SyncOwn writes the model's state back, and FUpdating tells the two apart. It is a
// QObject to filter the events of files dragged in.
class TMemoPeer : public TQtPeer, public QObject {
public:
    TMemoPeer(TMemo& Memo, QWidget* Parent) : TQtPeer(Memo, new QPlainTextEdit(Parent)), FMemo(Memo) {
        QObject::connect(edit(), &QPlainTextEdit::textChanged, edit(), [this] {
            // The widget also signals when SyncOwn sets the text; reporting that as typing would
            // send the model its own text back, or the shortened form of it.
            if (FUpdating) return;
            // The raw text keeps every character the user typed; blocks are joined by U+2029.
            QString typed = edit()->document()->toRawText();
            // The model is handed LF line ends for the whole text, also where its former text had
            // CR LF.
            typed.replace(QChar::ParagraphSeparator, QChar(u'\n'));
            // Remembered before the model hears of it: if the service stores the text and a sync
            // follows, SyncOwn finds nothing new and leaves the text and the cursor alone.
            FShown = FromQString(typed);
            Services().MemoEdited(FMemo, FShown);
        });
        // Both signals are needed: one tells of the cursor moving, the other of the selection
        // changing. When a single action raises both, Selected drops the second, provided the
        // model has taken over the first.
        QObject::connect(edit(), &QPlainTextEdit::cursorPositionChanged, edit(), [this] { Selected(); });
        QObject::connect(edit(), &QPlainTextEdit::selectionChanged, edit(), [this] { Selected(); });
        // With this policy Qt opens no menu of its own but emits the signal handled below, where
        // the memo's entries are added to the standard ones.
        edit()->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit(), &QWidget::customContextMenuRequested, edit(), [this](const QPoint& at) {
            // The caller owns the standard menu. The pointer deletes it, with its actions, once
            // exec has returned.
            std::unique_ptr<QMenu> menu(edit()->createStandardContextMenu(at));
            if (!FMemo.MenuItems().empty()) menu->addSeparator();
            for (size_t i = 0; i < FMemo.MenuItems().size(); ++i) {
                const TMenuItem& item = FMemo.MenuItems()[i];
                QAction* action = menu->addAction(Tr(item.Caption));
                action->setShortcut(QKeySequence(ToQString(item.ShortCut)));
                // The index is captured, not the item, so the entry is read from the memo when it
                // is chosen. The service gets the caption in the program's own words, while the
                // menu shows the translation.
                QObject::connect(action, &QAction::triggered, edit(),
                                 [this, i] { Services().MemoMenuItem(FMemo, FMemo.MenuItems()[i].Caption); });
            }
            menu->exec(edit()->mapToGlobal(at));
        });
        // Drag and drop events of a scrolling editor arrive at its viewport, so the filter sits
        // there and not on the editor itself.
        edit()->viewport()->installEventFilter(this);
    }

protected:
    // Writes text first, then selection, then mark, because the later positions are only valid in
    // a document that already holds the right text.
    void SyncOwn() override {
        edit()->setLineWrapMode(FMemo.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Short cuts of the menu entries work anywhere in the window.
        for (size_t i = FShortCuts; i < FMemo.MenuItems().size(); ++i) {
            const TMenuItem& item = FMemo.MenuItems()[i];
            if (item.ShortCut.empty()) continue;
            auto* key = new QShortcut(QKeySequence(ToQString(item.ShortCut)), edit());
            key->setContext(Qt::WindowShortcut);
            QObject::connect(key, &QShortcut::activated, edit(),
                             [this, i] { Services().MemoMenuItem(FMemo, FMemo.MenuItems()[i].Caption); });
        }
        // Entries below this count have been dealt with, so a later sync adds short cuts for the
        // new ones alone. Two short cuts with the same key in one window would be ambiguous to Qt,
        // and neither would be activated.
        FShortCuts = FMemo.MenuItems().size();
        // From here to the end of the method the editor's signals are caused by this code and not
        // by the user, so the handlers ignore them.
        FUpdating = true;
        // Writing the same text again would move the user's cursor for nothing.
        if (!FShowing || FShown != FMemo.Text()) {
            // A line too long to lay out whole is shown in part, and then nothing can be edited
            // (what the widget holds is not the text).
            const String shown = Services().MemoDisplayText(FMemo, &FCut);
            edit()->setPlainText(DisplayLines(shown));
            // Holds the model's full text, even if the widget got a shortened one, so that the
            // next sync compares model text with model text.
            FShown = FMemo.Text();
            FShowing = true;
        }
        // Has to follow the text update, which is where FCut gets its value.
        edit()->setReadOnly(FMemo.ReadOnly() || FCut);
        // Offsets past a text shown in part stop at its end.
        const int last = edit()->document()->characterCount() - 1;
        // The document's character count includes a closing separator: for "ab" it is 3, and the
        // last valid position is 2. Qt refuses a cursor position beyond that, so longer offsets
        // are held at the end.
        const auto shownAt = [&](int32_t Index) { return std::min(ShownOffset(FMemo.Text(), Index), last); };
        const QTextCursor now = edit()->textCursor();
        const int start = shownAt(FMemo.SelStart());
        const int end = shownAt(FMemo.SelStart() + FMemo.SelLength());
        // Comparing start and end, not anchor and cursor, leaves a selection alone that the user
        // dragged backwards. The view is centred only when the selection really moves, so other
        // syncs do not scroll it.
        if (now.selectionStart() != start || now.selectionEnd() != end) {
            QTextCursor c(edit()->document());
            c.setPosition(start);
            // Keeping the anchor at the start selects the range and leaves the cursor at its end;
            // with an empty range this just places the cursor.
            c.setPosition(end, QTextCursor::KeepAnchor);
            edit()->setTextCursor(c);
            edit()->centerCursor();
        }
        QList<QTextEdit::ExtraSelection> marks;
        // A negative start means there is no mark. The list then stays empty, and setting it
        // removes a mark shown before.
        if (FMemo.MarkStart() >= 0) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(edit()->document());
            mark.cursor.setPosition(shownAt(FMemo.MarkStart()));
            mark.cursor.setPosition(shownAt(FMemo.MarkStart() + FMemo.MarkLength()), QTextCursor::KeepAnchor);
            mark.format.setBackground(QColor(255, 170, 170));
            mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            mark.format.setUnderlineColor(Qt::red);
            marks.append(mark);
        }
        // Extra selections are painted over the document without changing it, so the mark enters
        // neither the text nor the undo history.
        edit()->setExtraSelections(marks);
        FUpdating = false;
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!FMemo.AcceptsFiles()) return QObject::eventFilter(watched, e);
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves the
            // two.
            auto* drag = static_cast<QDropEvent*>(e);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(e);
            std::vector<String> paths;
            // Only local files have a path to pass on. If none of the dropped items is one, the
            // event goes on to the editor's normal handling.
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile()) paths.push_back(FromQString(url.toLocalFile()));
            if (!paths.empty()) {
                drop->acceptProposedAction();
                // The event ends here, so the editor does not insert the dropped addresses as text
                // as well.
                Services().MemoDropFiles(FMemo, paths);
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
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
    // Reports the user's selection to the model, converted from shown positions to offsets of the
    // model's text.
    void Selected() {
        if (FUpdating) return;
        const QTextCursor c = edit()->textCursor();
        const int32_t start = ModelOffset(FMemo.Text(), c.selectionStart());
        const int32_t end = ModelOffset(FMemo.Text(), c.selectionEnd());
        // Nothing is reported when the model has this selection already, which ends the exchange
        // between the two sides.
        if (start == FMemo.SelStart() && end - start == FMemo.SelLength()) return;
        Services().MemoSelected(FMemo, start, end - start);
    }

    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(FWidget); }
    TMemo& FMemo;
    String FShown;
    uint32_t FPlacements = 0;
    // False until the first sync, which therefore writes the text and finds out FCut even if the
    // memo is empty.
    bool FShowing = false;
    bool FCut = false; // a line of the text is shown in part
    bool FUpdating = false;
    size_t FShortCuts = 0;
};

// Needs no flag against its own updates: Qt emits textEdited for the user's changes and not for
// setText.
class TEditPeer : public TQtPeer {
public:
    TEditPeer(TEdit& Edit, QWidget* Parent) : TQtPeer(Edit, new QLineEdit(Parent)), FEdit(Edit) {
        line()->setClearButtonEnabled(false);
        QObject::connect(line(), &QLineEdit::textEdited, line(),
                         [this](const QString& text) { Services().EditEdited(FEdit, FromQString(text)); });
    }

protected:
    void SyncOwn() override {
        const QString text = ToQString(FEdit.Text());
        // Setting the text moves the cursor to the end and drops the selection, so it is done only
        // when the model differs from what the user sees.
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
        // Qt emits clicked for the mouse, the keyboard and the button's short cut alike, so they
        // all reach the same service call.
        QObject::connect(button(), &QAbstractButton::clicked, button(),
                         [this] { Services().Click(FButton); });
    }

protected:
    void SyncOwn() override {
        button()->setText(Tr(FButton.Text()));
        // Has to come after setText, which replaces the button's short cut by the one marked in
        // its caption, or by none.
        button()->setShortcut(QKeySequence(ToQString(FButton.ShortCut())));
    }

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
        // Sets the family here; a font size from the control later changes just the pixel size in
        // TQtPeer::Changed.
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
        // Lines are counted from 0, as Qt numbers its blocks. A line beyond the end of the text
        // has no valid block and is passed over.
        for (int32_t line : FView.MarkedLines()) {
            const QTextBlock block = edit()->document()->findBlockByNumber(line);
            if (!block.isValid()) continue;
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(QColor(0xff, 0xf3, 0xb0));
            // Tints the line across the full width of the view, not just behind its characters.
            // The cursor marks the line and needs no selection of its own.
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            mark.cursor = QTextCursor(block);
            marks << mark;
        }
        // Replaces the marks of the previous sync; an empty list clears them.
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

// A string grid as Qt's table model: the cells are read from the control as the view asks for
// them (the visible ones), so a million rows make no item each. The counts are the model's own
// until the next reset, so the view never sees them change without one.
class TGridModel : public QAbstractTableModel {
public:
    explicit TGridModel(TStringGrid& Grid) : FGrid(Grid) {}

    // Rows or columns came or went, or every cell was replaced.
    void Reset() {
        // The cached counts may change only between these two calls: the view drops what it knew
        // at the end of the reset and asks again.
        beginResetModel();
        FRows = FGrid.RowCount();
        FColumns = FGrid.ColumnCount();
        endResetModel();
    }
    // Tells that the control has run ahead of the cached counts, so a Reset is due before single
    // cells can be reported.
    bool CountsChanged() const { return FRows != FGrid.RowCount() || FColumns != FGrid.ColumnCount(); }
    void CellChanged(int32_t Col, int32_t Row) {
        // Qt takes the row first, the control the column first. The caller checks CountsChanged
        // beforehand, so that the index is one the view knows.
        const QModelIndex i = index(Row, Col);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
    void HeadersChanged() {
        // Without columns the last section would be -1, which is no valid range.
        if (FColumns > 0) emit headerDataChanged(Qt::Horizontal, 0, FColumns - 1);
    }

    // A cell has no children: rows and columns exist only below the invalid index, which stands
    // for the table itself.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FColumns; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return ToQString(Services().Cells(FGrid, index.column(), index.row()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Sections outside the cached columns, vertical headers and other roles get Qt's default,
        // so no column is asked for beyond the cached count.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= FColumns)
            return QAbstractTableModel::headerData(section, orientation, role);
        return ToQString(Services().Columns(FGrid, section)->Header());
    }

private:
    TStringGrid& FGrid;
    int FRows = 0;
    int FColumns = 0;
};

class TGridPeer : public TQtPeer {
public:
    TGridPeer(TStringGrid& Grid, QWidget* Parent)
        : TQtPeer(Grid, new QTableView(Parent)), FGrid(Grid), FModel(Grid) {
        table()->setModel(&FModel);
        table()->verticalHeader()->setVisible(false);
        // The grid is filled by code; what the user could type into it would reach no model.
        table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // FModel is a member and is destroyed before the base class's destructor runs; a view left to
    // that destructor would outlive its model.
    ~TGridPeer() override {
        // The view goes before its model.
        delete FWidget;
        // The base class deletes FWidget too, and deleting a null pointer does nothing.
        FWidget = nullptr;
    }

    // A changed cell normally costs one repaint. If rows or columns came or went with it, the full
    // sync resets the model first.
    void CellChanged(int32_t Col, int32_t Row) override {
        if (FModel.CountsChanged())
            Changed();
        else
            FModel.CellChanged(Col, Row);
    }
    void CellsReplaced() override {
        // Changed resets the model only when the counts differ, so replaced cells in a grid of the
        // same size need this reset of their own.
        FModel.Reset();
        Changed();
    }

protected:
    void SyncOwn() override {
        QTableView* t = table();
        // The model is brought up to date before the widths are set, because the view can size
        // only columns its model has. With unchanged counts the column titles may still be new, so
        // they are announced.
        if (FModel.CountsChanged())
            FModel.Reset();
        else
            FModel.HeadersChanged();
        t->verticalHeader()->setDefaultSectionSize(FGrid.RowHeight());
        for (int32_t c = 0; c < FGrid.ColumnCount(); ++c) {
            const int width = Services().Columns(FGrid, c)->Width();
            // Setting a width lays out the view again, so equal widths are left alone. A width the
            // user has dragged goes back to the control's at the next sync.
            if (t->columnWidth(c) != width) t->setColumnWidth(c, width);
        }
    }

private:
    QTableView* table() const { return static_cast<QTableView*>(FWidget); }
    TStringGrid& FGrid;
    TGridModel FModel;
};

// Qt emits activated when the user chooses an item, not when code sets the index, so the syncs
// below are not reported back as choices.
class TComboPeer : public TQtPeer {
public:
    TComboPeer(TComboBox& Combo, QWidget* Parent) : TQtPeer(Combo, new QComboBox(Parent)), FCombo(Combo) {
        QObject::connect(combo(), &QComboBox::activated, combo(),
                         [this](int index) { Services().ComboChose(FCombo, index); });
    }

protected:
    void SyncOwn() override {
        QStringList items;
        for (const String& item : FCombo.Items()) items << Tr(item);
        QStringList shown;
        for (int i = 0; i < combo()->count(); ++i) shown << combo()->itemText(i);
        // The comparison is between texts as shown, that is, translated. Refilling drops the
        // current item, so it is done only when the list really changed.
        if (shown != items) {
            combo()->clear();
            combo()->addItems(items);
        }
        // Comes after the items, since an index is valid only for the list it belongs to. Filling
        // an empty box makes Qt choose the first item, which this corrects.
        if (combo()->currentIndex() != FCombo.ItemIndex()) combo()->setCurrentIndex(FCombo.ItemIndex());
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(FWidget); }
    TComboBox& FCombo;
};

class TProgressPeer : public TQtPeer {
public:
    TProgressPeer(TProgressBar& Bar, QWidget* Parent) : TQtPeer(Bar, new QProgressBar(Parent)), FBar(Bar) {
        bar()->setTextVisible(true);
    }

protected:
    void SyncOwn() override {
        // The widget counts in int: the position is shown in thousandths of the whole.
        if (FBar.Max() <= 0) {
            // An empty range makes Qt show a busy bar without a percentage. This branch also keeps
            // a Max of zero out of the division below.
            bar()->setRange(0, 0);
        } else {
            bar()->setRange(0, 1000);
            // Position 1 of Max 3 gives 333, the fraction being cut off. Multiplying before
            // dividing keeps the thousandths in whole-number arithmetic.
            bar()->setValue(static_cast<int>(FBar.Position() * 1000 / FBar.Max()));
        }
        // The text is used as Qt's format, in which %p, %v and %m are replaced by the percentage,
        // the value and the maximum.
        bar()->setFormat(ToQString(FBar.Text()));
    }

private:
    QProgressBar* bar() const { return static_cast<QProgressBar*>(FWidget); }
    TProgressBar& FBar;
};

// The tree's source as Qt's item model: each index carries the source's node handle, and rows
// are asked for only as the view needs them (an expanded node's rows, the visible ones).
class TTreeModel : public QAbstractItemModel {
public:
    explicit TTreeModel(TTreeView& View) : FView(View) {}

    // Changes the source inside a reset, so that the view gives up its indexes, which carry node
    // handles of the old source. Until the first reset there is no source and the model is empty.
    void Reset() {
        beginResetModel();
        FSource = FView.Source();
        endResetModel();
    }

    QModelIndex IndexOf(TTreeNode Node) const {
        if (Node == nullptr || FSource == nullptr) return {};
        // The source tells the node's row among its siblings. The index is in column 0, where Qt
        // expects parents to be; the cast is needed to store the handle, through which the model
        // writes nothing.
        return createIndex(FSource->IndexOf(Node), 0, const_cast<void*>(Node));
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (FSource == nullptr || row < 0 || column < 0 || column >= FSource->ColumnCount()) return {};
        // For the top level the parent index is invalid and Node turns it into null, which stands
        // for the root in calls to the source.
        const TTreeNode node = FSource->Row(Node(parent), row);
        return node != nullptr ? createIndex(row, column, const_cast<void*>(node)) : QModelIndex();
    }

    QModelIndex parent(const QModelIndex& child) const override {
        if (FSource == nullptr || !child.isValid()) return {};
        // A null parent becomes an invalid index in IndexOf, which is how Qt knows a row of the
        // top level.
        return IndexOf(FSource->ParentOf(Node(child)));
    }

    int rowCount(const QModelIndex& parent) const override {
        // By Qt's convention a row's children hang below its first column, so indexes in other
        // columns report none.
        if (FSource == nullptr || (parent.isValid() && parent.column() != 0)) return 0;
        return FSource->RowCount(Node(parent));
    }

    int columnCount(const QModelIndex&) const override {
        return FSource != nullptr ? FSource->ColumnCount() : 0;
    }

    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (FSource == nullptr || !index.isValid() || role != Qt::DisplayRole) return {};
        return ToQString(FSource->Text(Node(index), index.column()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (FSource == nullptr || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return ToQString(FSource->Header(section));
    }

    // The one place where an index becomes a node handle: an invalid index gives null, so callers
    // can pass the root like other parents.
    static TTreeNode Node(const QModelIndex& index) {
        return index.isValid() ? index.internalPointer() : nullptr;
    }

private:
    TTreeView& FView;
    TTreeSource* FSource = nullptr;
};

class TTreePeer : public TQtPeer {
public:
    TTreePeer(TTreeView& View, QWidget* Parent)
        : TQtPeer(View, new QTreeView(Parent)), FView(View), FModel(View) {
        tree()->setUniformRowHeights(true); // a million rows cost no measuring
        tree()->setModel(&FModel);
        tree()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree()->setSelectionMode(QAbstractItemView::SingleSelection);
        tree()->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Has to follow setModel, which gives the view the selection model whose signal is used
        // here.
        QObject::connect(tree()->selectionModel(), &QItemSelectionModel::currentChanged, tree(),
                         [this](const QModelIndex& current) {
                             // Moves made by SyncOwn are not the user's choice and are not
                             // reported. If no row is current, the service gets a null node.
                             if (!FUpdating) Services().TreeSelected(FView, TTreeModel::Node(current));
                         });
    }
    ~TTreePeer() override {
        // The view goes before its model.
        delete FWidget;
        // Keeps the base class's destructor from deleting the view a second time.
        FWidget = nullptr;
    }

protected:
    void SyncOwn() override {
        FUpdating = true;
        if (FVersion != FView.SourceVersion()) {
            FVersion = FView.SourceVersion();
            // A reset collapses the tree and drops the current row, so it is done only for a new
            // source version; expansion and selection are set again below.
            FModel.Reset();
            // A fresh model: the selection model is new signals-wise only after setModel, which
            // Reset does not need; the connection above stays.
        }
        // Comes after the reset, since the view can size only columns the model already has.
        for (size_t c = 0; c < FView.ColumnWidths().size(); ++c)
            tree()->setColumnWidth(static_cast<int>(c), FView.ColumnWidths()[c]);
        for (TTreeNode node : FView.ExpandRequests()) tree()->expand(FModel.IndexOf(node));
        const QModelIndex selected = FModel.IndexOf(FView.Selected());
        if (selected != tree()->currentIndex()) {
            // Opens the ancestors from the parent up to the top level, since a row under a
            // collapsed node is not laid out and could not be scrolled to.
            for (QModelIndex up = selected.parent(); up.isValid(); up = up.parent()) tree()->expand(up);
            tree()->setCurrentIndex(selected);
            if (selected.isValid()) tree()->scrollTo(selected);
        }
        FUpdating = false;
    }

private:
    QTreeView* tree() const { return static_cast<QTreeView*>(FWidget); }
    TTreeView& FView;
    TTreeModel FModel;
    // A start value meant to differ from a real version, so that the first sync loads the source.
    uint64_t FVersion = UINT64_MAX;
    bool FUpdating = false;
};

// The window of a form: its size is the form's client area, in both directions.
class TFormWindow : public QWidget {
public:
    explicit TFormWindow(TForm& Form) : FForm(Form) {}

    // Set while the form's peer changes the window, so that resizeEvent does not send the model's
    // own size back to it. It is public for the peer's sake.
    bool FSyncing = false;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (FSyncing) return;
        const QSize s = e->size();
        // A resize event whose size the form already has brings no news and is dropped; the others
        // come from the user or the window system and go to the model.
        if (s.width() != FForm.ClientWidth() || s.height() != FForm.ClientHeight())
            Services().SetClientSize(FForm, s.width(), s.height());
    }

    void closeEvent(QCloseEvent* e) override {
        QWidget::closeEvent(e);
        FSyncing = true;
        // Closing hides the window and does not delete it, so the peer's pointer stays valid and
        // the form can be shown again. The model is told, so that it does not go on counting the
        // form as visible.
        Services().SetVisible(FForm, false);
        FSyncing = false;
        TApplication* app = Services().Application();
        // Ends the event loop started in TQtPlatform::Run. Qt's own rule of quitting with the last
        // window is switched off in Initialize, so this call is needed.
        if (app != nullptr && app->MainForm() == &FForm) QCoreApplication::quit();
    }

private:
    TForm& FForm;
};

class TFormPeer : public TQtPeer {
public:
    explicit TFormPeer(TForm& Form) : TQtPeer(Form, new TFormWindow(Form)), FForm(Form) {}

    // Replaces the base version instead of extending it: a form takes its size from the client
    // size, not from Bounds, and its place on the screen is left alone after the first showing.
    void Changed() override {
        auto* w = static_cast<TFormWindow*>(FWidget);
        w->FSyncing = true;
        w->setWindowTitle(Tr(FForm.Caption()));
        // The size is set before the window is centred, because the centring uses it.
        if (w->width() != FForm.ClientWidth() || w->height() != FForm.ClientHeight())
            w->resize(FForm.ClientWidth(), FForm.ClientHeight());
        w->setEnabled(FForm.Enabled());
        if (FForm.Visible() && !w->isVisible()) {
            if (!FPlaced && FForm.Position() == TFormPosition::ScreenCenter) {
                if (QScreen* screen = QGuiApplication::primaryScreen()) {
                    // A window of 400 by 300 on a free area of 1000 by 800 that starts at the
                    // origin goes to (300, 250). The available area leaves out task bars and the
                    // like.
                    QRect r(QPoint(), w->size());
                    r.moveCenter(screen->availableGeometry().center());
                    w->move(r.topLeft());
                }
            }
            // Set at the first showing whatever the position setting, so a window the user has
            // moved is not centred again when it is hidden and shown later.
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

// Builds the widget tree to match the control tree by recursion. The casts rely on KindOf naming
// the control's true class. A form ignores the parent and becomes a window of its own.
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
    case TControlKind::ComboBox:
        peer = std::make_unique<TComboPeer>(static_cast<TComboBox&>(control), parent);
        break;
    case TControlKind::ProgressBar:
        peer = std::make_unique<TProgressPeer>(static_cast<TProgressBar&>(control), parent);
        break;
    case TControlKind::TreeView:
        peer = std::make_unique<TTreePeer>(static_cast<TTreeView&>(control), parent);
        break;
    case TControlKind::Other: peer = std::make_unique<TQtPeer>(control, new QWidget(parent)); break;
    }
    // Fetched before the peer is moved away; the children's widgets are created inside this one.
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
    // The address is kept, not a copy, so the services have to live as long as peers use them. In
    // this constructor the parameter hides the function of the same name.
    gServices = &Services;
}

TQtPlatform::~TQtPlatform() {
    // The translator can be taken out only while an application exists. One owned by this object
    // still does, since members are destroyed after this body.
    if (FTranslator != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(FTranslator.get());
}

void TQtPlatform::Initialize() {
    // Qt reads the variable when the application is created, so it has to be set before that. It
    // would have no effect on an application that exists already.
    if (FOffscreen && QCoreApplication::instance() == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    // An application made by the host is used as it is and stays the host's; otherwise this object
    // creates and owns one.
    if (QCoreApplication::instance() == nullptr)
        FOwnApplication = std::make_unique<QApplication>(FArgc, FArgv);
    // Only the main form's window ends the run; the dataset screen may be closed and shown again.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!FTranslation.empty() && FTranslator == nullptr) {
        auto translator = std::make_unique<QTranslator>();
        // Qt does not copy the translation data, so FTranslation has to stay alive and unchanged
        // while the translator is in use. If loading fails the translator is dropped and the texts
        // appear untranslated.
        if (translator->load(FTranslation.data(), static_cast<int>(FTranslation.size()))) {
            QCoreApplication::installTranslator(translator.get());
            FTranslator = std::move(translator);
        }
    }
}

// Needs Initialize first, because Qt cannot create widgets without an application. The form has no
// parent widget, and its controls get their peers in the same call.
void TQtPlatform::FormCreated(TForm& Form) { MakePeers(Form, nullptr); }

void TQtPlatform::Run(TForm& MainForm) {
    // The form is made visible through the model, so that model and window agree. The event loop
    // then runs until the main window is closed.
    FServices.SetVisible(MainForm, true);
    QApplication::exec();
}

void TQtPlatform::ShowMessage(const String& Msg) {
    // With a listener the message is handed over and no dialog opens, so a run without a user does
    // not wait for a click.
    if (FListener) return FListener(TEvent{TEventKind::Message, Msg});
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), ToQString(Msg),
                    QMessageBox::Ok, QApplication::activeWindow());
    // Otherwise Qt would guess the format, and a message with angle brackets could be taken for
    // markup.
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
    // Qt keeps override cursors on a stack, so nested calls work, provided that each is matched by
    // one EndBusy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The work that follows keeps the event loop waiting: let the cursor and the pressed button
    // reach the screen first. Input stays queued, so no other handler can start meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQtPlatform::EndBusy() { QApplication::restoreOverrideCursor(); }

void TQtPlatform::StartTimer(TTimer& Timer) {
    // The lookup makes an empty entry for a timer not seen before; a timer started again finds its
    // QTimer and reuses it.
    std::unique_ptr<QTimer>& t = FTimers[&Timer];
    if (!t) {
        t = std::make_unique<QTimer>();
        t->setSingleShot(true);
        // The connection holds a reference to Timer, so StopTimer has to be called before the
        // timer is destroyed.
        QObject::connect(t.get(), &QTimer::timeout, t.get(), [this, &Timer] { Services().TimerFire(Timer); });
    }
    // Starting a running QTimer begins its wait anew with the current interval, so repeated starts
    // put off one firing and do not add more.
    t->start(Timer.Interval());
}

// Destroying the QTimer stops it and ends its connection. For a timer that was not started this
// does nothing.
void TQtPlatform::StopTimer(TTimer& Timer) { FTimers.erase(&Timer); }

void TQtPlatform::Post(std::function<void()> Work) {
    // The work is queued for the application's thread and runs from its event loop, not inside
    // this call, so other threads may post. The application has to exist already.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Work), Qt::QueuedConnection);
}

// Unlike the calls in BeginBusy and RunBusy this lets user input through, so handlers may run
// before it returns.
void TQtPlatform::ProcessEvents() { QCoreApplication::processEvents(); }

// Returns once Work is finished, although the work runs on another thread. Work must therefore not
// touch widgets, which Qt allows on the application's thread only.
void TQtPlatform::RunBusy(const std::function<void()>& Work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::exception_ptr error;
    {
        // The event loop goes on (painting, the cursor) while the work runs on its thread; input
        // stays queued until it is done, so no other handler starts meanwhile.
        QEventLoop loop;
        // The function and the error are captured by reference; they outlive the thread because of
        // the wait below. The exception is caught and kept, since it must not leave the thread's
        // function.
        std::unique_ptr<QThread> thread(QThread::create([&Work, &error] {
            try {
                Work();
            } catch (...) {
                error = std::current_exception();
            }
        }));
        // Connected before the start, and queued: even if the work ends before the loop runs, the
        // request to quit waits for the loop and is not lost.
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread->start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The finished signal comes shortly before the thread has really ended, and a QThread must
        // not be destroyed while it runs.
        thread->wait();
    }
    QApplication::restoreOverrideCursor();
    // Thrown again on the caller's thread, after the cursor has been restored, so a failure leaves
    // no wait cursor behind.
    if (error) std::rethrow_exception(error);
}

void TQtPlatform::SetClipboardText(const String& Text) {
    QGuiApplication::clipboard()->setText(ToQString(Text));
}

std::optional<String> TQtPlatform::ChooseFileToOpen(const String& Caption) {
    if (FListener) return std::nullopt; // nobody is there to choose
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQString(Caption),
                                                      QString(), QStringLiteral("JSON (*.json);;* (*)"));
    // An empty path is how the dialog reports that the user cancelled.
    if (path.isEmpty()) return std::nullopt;
    return FromQString(path);
}

QWidget* TQtPlatform::FormWidget(const TForm& Form) {
    // Gives null for a form without a peer and also for one whose peer is not of this back end, so
    // callers have to check.
    auto* peer = dynamic_cast<TQtPeer*>(Form.Peer());
    return peer != nullptr ? peer->Widget() : nullptr;
}

bool TQtPlatform::SaveFormImage(TForm& Form, const std::string& Path) {
    QWidget* w = FormWidget(Form);
    if (w == nullptr) return false;
    // Showing the form and handling the waiting events lets layout and painting settle before the
    // picture is taken. The form stays visible afterwards.
    FServices.SetVisible(Form, true);
    QCoreApplication::processEvents();
    // The path is read as UTF-8. The result is false if the file cannot be written.
    return w->grab().save(QString::fromStdString(Path), "PNG");
}

} // namespace ui::qt
