/*
 * A modal export dialog with one checkbox per entry of kExportChoices and a one-character
 * delimiter; Export gathers these into TExportOptions, asks for a file name and passes both to
 * ExportToFile through RunCommand. columnBoxes_ keeps each checkbox with its column and whether it
 * is fixed, in table order, so Options lists the checked columns in that order. The dialog deletes
 * itself on close, which follows every Export press as well as Cancel and Esc.
 */
#include "output/ui/exportU.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "util/qt/TQtText.h"
#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
// The columns the dialog offers, in the order an export line writes them.
// The insight columns are offered unchecked, so that an export is as it always was
// until they are asked for.
struct TExportChoice {
    // A reference to one of the column objects named in the table below.
    const TColumn& column;
    const char* caption;
    const char* objectName;
    // A fixed choice is shown checked and disabled, so the user cannot drop it.
    bool always;
    bool checked;
};
// CheckBox1 to CheckBox3 are taken from the first three entries by position, so these must stay
// first. "&&" shows one literal ampersand in a checkbox caption.
const TExportChoice kExportChoices[] = {
    {kNameColumn, "Domain name && Ext.", "CheckBox1", true, true},
    {kDateColumn, "Exp. Date", "CheckBox2", false, true},
    {kSizeColumn, "Size", "CheckBox3", false, true},
    {kWordsColumn, "Words", "cbWords", false, false},
    {kSplitColumn, "Split", "cbSplit", false, false},
    {kShapeColumn, "Shape", "cbShape", false, false},
    {kScoreColumn, "Score", "cbScore", false, false},
};
}  // namespace

// table_ is held by reference, so the table must outlive the dialog; closing deletes the dialog.
TfrmExport::TfrmExport(TDomainTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral(" Export Columns"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* columns = new QVBoxLayout(GroupBox1);
    for (const TExportChoice& choice : kExportChoices) {
        auto* box = new QCheckBox(QString::fromLatin1(choice.caption), GroupBox1);
        box->setObjectName(QString::fromLatin1(choice.objectName));
        box->setChecked(choice.checked);
        box->setEnabled(!choice.always);
        columns->addWidget(box);
        columnBoxes_.push_back({box, choice.column, choice.always});
    }
    CheckBox1 = columnBoxes_[0].box;
    CheckBox2 = columnBoxes_[1].box;
    CheckBox3 = columnBoxes_[2].box;

    Label1 = new QLabel(QStringLiteral(" Delimiter "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edDelim = new QLineEdit(QStringLiteral(","), this);
    edDelim->setObjectName(QStringLiteral("edDelim"));
    // One character at most; Options reads only the first.
    edDelim->setMaxLength(1);
    edDelim->setFixedWidth(32);
    Label1->setBuddy(edDelim);
    auto* delimRow = new QHBoxLayout;
    delimRow->addWidget(Label1);
    delimRow->addWidget(edDelim);
    delimRow->addStretch(1);

    bExport = new QPushButton(QStringLiteral("Export"), this);
    bExport->setObjectName(QStringLiteral("bExport"));
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bExport);
    buttons->addWidget(bCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(delimRow);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Esc closes the dialog from any control, before the control sees the key.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    connect(edDelim, &QLineEdit::textChanged, this, [this] { edDelimChange(); });
    connect(bExport, &QPushButton::clicked, this, [this] { bExportClick(); });
    // Cancel closes and therefore deletes the dialog.
    connect(bCancel, &QPushButton::clicked, this, &QDialog::close);

    adjustSize();
    // Centres the dialog on the primary screen's free area, if there is one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TExportOptions TfrmExport::Options() const {
    TExportOptions options;
    // Any default columns are dropped, so only checked boxes are exported.
    options.Columns.clear();
    for (const TColumnBox& column : columnBoxes_)
        if (column.box->isChecked())
            options.Columns.push_back(column.column);
    const std::string delimiter = FromQ(edDelim->text());
    // An empty field falls back to ','.
    options.Delimiter = delimiter.empty() ? ',' : delimiter[0];
    return options;
}

void TfrmExport::edDelimChange() {
    // The delimiter is never empty or a blank: "," comes back, selected, so that the
    // next character typed replaces it.
    if (!edDelim->text().trimmed().isEmpty())
        return;
    // setText emits textChanged again; that call finds "," and returns at once.
    edDelim->setText(QStringLiteral(","));
    edDelim->selectAll();
}

void TfrmExport::bExportClick() {
    // One press is one export: whatever happens, the controls come back and the
    // dialog closes.
    for (const TColumnBox& column : columnBoxes_)
        if (!column.always)
            column.box->setEnabled(false);
    edDelim->setEnabled(false);
    const TExportOptions options = Options();
    RunCommand(this, [this, &options] {
        const QString file = TPrompts::SaveFileName(
            this, QStringLiteral("Export"), QString::fromLatin1(kFilter), QStringLiteral("txt"));
        // An empty name means the save prompt was cancelled, and nothing is written.
        if (file.isEmpty())
            return;
        // QFile::encodeName gives the name in the file system's local 8-bit encoding.
        ExportToFile(table_, options, QFile::encodeName(file).toStdString());
    });
    for (const TColumnBox& column : columnBoxes_)
        if (!column.always)
            column.box->setEnabled(true);
    edDelim->setEnabled(true);
    // Closing deletes the dialog, so nothing may use its members after this.
    close();
}

bool TfrmExport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmExport::keyPressEvent(QKeyEvent* event) {
    // Esc with the dialog itself focused closes it the same way as from a child.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace norvale
