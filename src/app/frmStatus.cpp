#include "app/frmStatus.h"

#include <QScrollBar>

frmStatus* frmStatus::frmStatus_()
{
    if (!isCreated()) {
        auto* w = new frmStatus();
        w->show();
    }
    return instance_;
}

bool frmStatus::isCreated()
{
    return instance_ && !instance_->ended();
}

bool frmStatus::isShown()
{
    return isCreated() && instance_->isVisible();
}

void frmStatus::hideStatus()
{
    if (isCreated())
        instance_->hide();
}

QString frmStatus::keptPrefix()
{
    QString prefix;
    for (const auto& [keeper, line] : kept_)
        prefix += line + QLatin1Char('\n');
    return prefix;
}

QString frmStatus::statusText()
{
    if (!isCreated())
        return QString();
    const QString text = instance_->text_->toPlainText();
    const QString prefix = keptPrefix();
    return !prefix.isEmpty() && text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

void frmStatus::keepLine(Keeper keeper, const QString& line)
{
    for (const auto& kept : kept_)
        if (kept.second == line)
            return;
    const QString body = statusText();
    kept_.append({keeper, line});
    setStatusText(body);
}

void frmStatus::clearKeptLines(Keeper keeper)
{
    const QString body = statusText();
    if (kept_.removeIf([keeper](const auto& kept) { return kept.first == keeper; }) == 0)
        return;
    if (isCreated())
        setStatusText(body);
}

void frmStatus::showStatus()
{
    frmStatus_()->show();
}

void frmStatus::setStatusTitle(const QString& title)
{
    frmStatus_()->setWindowTitle(title);
}

void frmStatus::setStatusText(const QString& text)
{
    QPlainTextEdit* txt = frmStatus_()->text_;
    const QString old = txt->toPlainText();
    const QString shown = keptPrefix() + text;
    txt->setPlainText(shown);
    // An append (the old text and more) brings the newest text into view:
    // the area has no scroll bars of its own.
    if (!old.isEmpty() && shown.startsWith(old)) {
        QScrollBar* bar = txt->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void frmStatus::appendStatusLine(const QString& line)
{
    setStatusText(statusText() + QLatin1Char('\n') + line);
}

void frmStatus::reportLine(const QString& title, const QString& line)
{
    setStatusTitle(title);
    if (statusText().isEmpty())
        setStatusText(line);
    else
        appendStatusLine(line);
    showStatus();
}

void frmStatus::reportAlone(const QString& title, const QString& line)
{
    setStatusTitle(title);
    setStatusText(line);
    showStatus();
}

void frmStatus::standLine(const QString& title, const QString& line)
{
    reportLine(title, line);
    standing_.append(line);
}

void frmStatus::setTransferText(const QString& text)
{
    setStatusText(standing_.isEmpty() ? text : standing_.join(QLatin1Char('\n')) + QLatin1Char('\n') + text);
}

void frmStatus::clearStandingLines()
{
    standing_.clear();
}

void frmStatus::replaceLine(const QString& line, const QString& replacement)
{
    QStringList lines = statusText().split(QLatin1Char('\n'));
    const qsizetype at = lines.lastIndexOf(line);
    if (at < 0)
        return;
    lines[at] = replacement;
    setStatusText(lines.join(QLatin1Char('\n')));
}

frmStatus::frmStatus() : TextWindow(QStringLiteral("frmStatus"), QStringLiteral("Status"), 395, 186)
{
    instance_ = this;
    CreateControls0(QStringLiteral("txtStatus"), QRect(8, 10, 367, 119), QRect(135, 141, 113, 25));
}
