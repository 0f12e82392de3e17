#include "shell/ui/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>

#include "base/Colour.h"
#include "base/FileFilter.h"
#include "shell/ui/CurrentPrinter.h"

namespace orv {

namespace {

QWidget* owner() { return QApplication::activeWindow(); }

// Texts are assembled with "\r" (and "\r\n") as line breaks; a label breaks lines at "\n" only.
QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, displayText(text), QMessageBox::Ok, owner());
    box.exec();
}

bool askYesNo(QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButton preset)
{
    QMessageBox box(icon, title, displayText(text), QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(preset);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

void QtPrompts::error(const QString& text) { showBox(QMessageBox::Critical, QStringLiteral("Error"), text); }

void QtPrompts::warning(const QString& text) { showBox(QMessageBox::Warning, QStringLiteral("Warning"), text); }

void QtPrompts::information(const QString& text)
{
    showBox(QMessageBox::Information, QStringLiteral("Information"), text);
}

bool QtPrompts::confirm(const QString& text)
{
    return askYesNo(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes);
}

bool QtPrompts::warningYesNo(const QString& text)
{
    return askYesNo(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::No);
}

Prompts::Answer QtPrompts::confirmOrCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), displayText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void QtPrompts::message(const QString& text)
{
    showBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text);
}

bool QtPrompts::input(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(owner(), caption, displayText(prompt), QLineEdit::Normal, value, &ok);
    if (ok)
        value = answer;
    return ok;
}

QString QtPrompts::openFile(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner(), caption, dir, toQtFileFilter(filter));
}

QString QtPrompts::saveFile(const QString& caption, const QString& dir, const QString& filter,
                            const QString& defaultName)
{
    const QString start = defaultName.isEmpty() ? dir : QDir(dir).filePath(defaultName);
    return QFileDialog::getSaveFileName(owner(), caption, start, toQtFileFilter(filter));
}

bool QtPrompts::chooseColour(uint32_t& colour)
{
    const QColor chosen = QColorDialog::getColor(fromTColor(colour), owner());
    if (!chosen.isValid())
        return false;
    colour = toTColor(chosen);
    return true;
}

bool QtPrompts::choosePrinter()
{
    QPrintDialog dialog(&CurrentPrinter(), owner());
    dialog.setWindowTitle(QStringLiteral("Select Printer"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace orv
