/*
 * The rule editor widget. It builds a check list with one row per extension and the keyword,
 * exclusion and length controls of a single rule, and moves their state to and from a
 * TRuleEditorValues. The extension marks go through a bit mask: Values ORs one ExtensionBit per
 * checked row, and SetValues reads the bits back into rows. chkAll and the check list stay in step
 * through two connections, one in each direction. The length box is guarded by an event filter,
 * and when it is emptied it falls back to "1".
 */
#include "rules/ui/TRuleEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "domains/TExtensions.h"
#include "util/qt/TQtText.h"

namespace norvale {

TRuleEditor::TRuleEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RuleEditor"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Domains"), this));
    lbDomains = new QListWidget(this);
    lbDomains->setObjectName(QStringLiteral("lbDomains"));
    // Rows are added in kExtensions order, so row i stands for extension i. ExtensionChecks,
    // SetExtensionChecks and ApplyExtensionChecks all index rows by that position, which assumes
    // the list has at least as many rows as TExtensionMarks has entries.
    for (const std::string_view extension : kExtensions) {
        auto* item = new QListWidgetItem(ToQ(extension), lbDomains);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lbDomains->setFixedWidth(90);
    left->addWidget(lbDomains, 1);
    chkAll = new QCheckBox(QStringLiteral("Check All"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    left->addWidget(chkAll);
    outer->addLayout(left);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Contains Keyword"), this));
    edKeyword = new QLineEdit(this);
    edKeyword->setObjectName(QStringLiteral("edKeyword"));
    edKeyword->setMaxLength(static_cast<int>(kMaxKeywordLength));
    right->addWidget(edKeyword);
    cboKey = new QComboBox(this);
    cboKey->setObjectName(QStringLiteral("cboKey"));
    // The item order must match TKeyPosition, because Values casts the current index straight to
    // it and SetValues casts back.
    cboKey->addItems({QStringLiteral("anywhere"), QStringLiteral("at start of name"),
                      QStringLiteral("at end of name")});
    right->addWidget(cboKey);
    right->addWidget(new QLabel(QStringLiteral("Excludes Keyword"), this));
    edNoKeyword = new QLineEdit(this);
    edNoKeyword->setObjectName(QStringLiteral("edNoKeyword"));
    edNoKeyword->setMaxLength(static_cast<int>(kMaxKeywordLength));
    right->addWidget(edNoKeyword);
    chkDashes = new QCheckBox(QStringLiteral("Exclude dashes"), this);
    chkDashes->setObjectName(QStringLiteral("chkDashes"));
    right->addWidget(chkDashes);
    chkDigits = new QCheckBox(QStringLiteral("Exclude digits"), this);
    chkDigits->setObjectName(QStringLiteral("chkDigits"));
    right->addWidget(chkDigits);

    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(new QLabel(QStringLiteral("Domain contains"), this));
    // A fresh editor starts with 12 in the length box.
    edChars = new QLineEdit(QStringLiteral("12"), this);
    edChars->setObjectName(QStringLiteral("edChars"));
    edChars->setFixedWidth(40);
    lengthRow->addWidget(edChars);
    lengthRow->addWidget(new QLabel(QStringLiteral("char"), this));
    cboChars = new QComboBox(this);
    cboChars->setObjectName(QStringLiteral("cboChars"));
    // The item order must match TLengthChoice, for the same index-to-enum casts as cboKey.
    cboChars->addItems(
        {QStringLiteral("no matter"), QStringLiteral("exactly "), QStringLiteral("no more than")});
    lengthRow->addWidget(cboChars);
    lengthRow->addStretch(1);
    right->addLayout(lengthRow);

    bInsRule = new QPushButton(QStringLiteral("Insert Rule"), this);
    bInsRule->setObjectName(QStringLiteral("bInsRule"));
    // It is created and laid out but not shown, so callers can still reach and click it.
    bInsRule->setVisible(false);
    right->addWidget(bInsRule);
    right->addStretch(1);
    outer->addLayout(right, 1);

    // A toggle sets every row. Each row then fires itemChanged, which calls ShowAllChecked; that
    // slot blocks chkAll's signals while it writes, so the two handlers cannot feed each other.
    connect(chkAll, &QCheckBox::toggled, this, &TRuleEditor::chkAllClick);
    // Whoever sets a mark (a click, a restart, chkAll itself), chkAll shows whether all
    // are set.
    connect(lbDomains, &QListWidget::itemChanged, this, &TRuleEditor::ShowAllChecked);
    // Typed keys reach eventFilter before the box sees them.
    edChars->installEventFilter(this);
    // textChanged also fires for setText. So SetValues with an empty lengthText leaves "1" in the
    // box, not an empty box.
    connect(edChars, &QLineEdit::textChanged, this, &TRuleEditor::edCharsChange);
}

TRuleEditorValues TRuleEditor::Values() const {
    TRuleEditorValues v;
    v.keyword = FromQ(edKeyword->text());
    // currentIndex is -1 when nothing is selected; std::max turns that into the first enum value.
    v.position = static_cast<TKeyPosition>(std::max(0, cboKey->currentIndex()));
    v.excludeKeyword = FromQ(edNoKeyword->text());
    v.noDashes = chkDashes->isChecked();
    v.noDigits = chkDigits->isChecked();
    v.lengthText = FromQ(edChars->text());
    v.length = static_cast<TLengthChoice>(std::max(0, cboChars->currentIndex()));
    const TExtensionMarks checks = ExtensionChecks();
    // Each checked row adds its own bit. For example, if only rows 0 and 2 are checked, the mask
    // is ExtensionBit(0) | ExtensionBit(2).
    v.extensions = 0;
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (checks[i])
            v.extensions |= ExtensionBit(i);
    return v;
}

void TRuleEditor::SetValues(const TRuleEditorValues& values) {
    edKeyword->setText(ToQ(values.keyword));
    // The position is clamped to the last item. With three items, a position of 5 selects index 2.
    cboKey->setCurrentIndex(std::min(static_cast<int>(values.position), cboKey->count() - 1));
    edNoKeyword->setText(ToQ(values.excludeKeyword));
    chkDashes->setChecked(values.noDashes);
    chkDigits->setChecked(values.noDigits);
    edChars->setText(ToQ(values.lengthText));
    cboChars->setCurrentIndex(static_cast<int>(values.length));
    // Entries start false, and only rows whose bit is set in values.extensions become true.
    TExtensionMarks checks{};
    for (std::size_t i = 0; i < checks.size(); ++i)
        checks[i] = (values.extensions & ExtensionBit(i)) != 0;
    // Setting the rows one by one fires itemChanged for each changed row, so chkAll ends up
    // matching the new marks.
    SetExtensionChecks(checks);
}

TExtensionMarks TRuleEditor::ExtensionChecks() const {
    TExtensionMarks checks{};
    for (int i = 0; i < static_cast<int>(checks.size()); ++i)
        checks[static_cast<std::size_t>(i)] = lbDomains->item(i)->checkState() == Qt::Checked;
    return checks;
}

void TRuleEditor::SetExtensionChecks(const TExtensionMarks& checks) {
    for (int i = 0; i < static_cast<int>(checks.size()); ++i)
        lbDomains->item(i)->setCheckState(checks[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                              : Qt::Unchecked);
}

void TRuleEditor::ApplyExtensionChecks(const TExtensionCheckLoad& load) {
    // setChecked(true) emits no toggled signal when chkAll is already checked. The explicit
    // chkAllClick therefore makes sure every row gets checked anyway.
    if (load.noValues) {
        chkAll->setChecked(true);
        chkAllClick();
        return;
    }
    // A mark without a value leaves its row exactly as it was; only marks that hold a value are
    // written.
    for (int i = 0; i < static_cast<int>(load.marks.size()); ++i) {
        const auto& mark = load.marks[static_cast<std::size_t>(i)];
        if (mark)
            lbDomains->item(i)->setCheckState(*mark ? Qt::Checked : Qt::Unchecked);
    }
}

void TRuleEditor::ShowAllChecked() {
    // An empty list counts as all checked.
    bool all = true;
    for (int i = 0; i < lbDomains->count(); ++i)
        all = all && lbDomains->item(i)->checkState() == Qt::Checked;
    // Silently: its own click would set every mark.
    const QSignalBlocker quiet(chkAll);
    chkAll->setChecked(all);
}

void TRuleEditor::chkAllClick() {
    const Qt::CheckState state = chkAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lbDomains->count(); ++i) lbDomains->item(i)->setCheckState(state);
}

bool TRuleEditor::eventFilter(QObject* watched, QEvent* event) {
    // edCharsKeyPress: typing admits digits and backspace only; any other typed
    // character, paste included, is dropped before it reaches the box. Keys that
    // type nothing (arrows, Delete) pass.
    if (watched == edChars && event->type() == QEvent::KeyPress) {
        // The cast is valid here because the event type was tested as KeyPress.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace)
            return false;
        // A paste is refused before the text test, whatever text the key carries.
        if (key->matches(QKeySequence::Paste))
            return true;
        const QString text = key->text();
        if (text.isEmpty())
            return false;
        // A digit is accepted only as a single character typed without Ctrl. For example, "7"
        // passes, while Ctrl+7 and "a" are swallowed.
        const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') &&
                           text[0] <= QLatin1Char('9') && !(key->modifiers() & Qt::ControlModifier);
        // Returning true consumes the event, so a rejected key never reaches the line edit.
        return !digit;
    }
    return QWidget::eventFilter(watched, event);
}

void TRuleEditor::edCharsChange() {
    // Whitespace-only text counts as empty. The setText inside this handler fires textChanged
    // again, but "1" is not empty, so the recursion stops after one step.
    if (edChars->text().trimmed().isEmpty()) {
        edChars->setText(QStringLiteral("1"));
        // Selecting the "1" means the next digit typed replaces it. For example, clearing "12" and
        // typing 8 leaves "8", not "18".
        edChars->selectAll();
    }
}

}  // namespace norvale
