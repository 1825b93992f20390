/*
 * Fills the version window from the record in `modMcuGlobals::keyboardArray` chosen by
 * `currentDivision`, rebuilding the text on every activation. A static guarded pointer keeps one
 * window, and a new one is made after the old one ends.
 */
#include "app/frmVersion.h"

#include "model/modMcuGlobals.h"

namespace {

QString lastTwo(const QString& digits)
{
    // Pads, then keeps the last two characters: "7" gives "07", "123" gives "23", and "" gives
    // "00".
    return (QStringLiteral("00") + digits).right(2);
}

}  // namespace

QString frmVersion::versionText(const keyboardInfo& k)
{
    const QString eol = QStringLiteral("\n");
    auto D = [](unsigned n) { return QString::number(n); };
    auto T = [](unsigned n) { return lastTwo(QString::number(n)); };
    // Upper-case hex, two digits: 10 gives "0A", and 0x1AB gives "AB".
    auto H = [](unsigned n) { return lastTwo(QString::number(n, 16).toUpper()); };
    // E.g. `ProgramNumHi` 1, `ProgramNumLo` 5 and `ConfigId` 10 give "Version:    1.5" and
    // "ConfigId: 0x0A". The year is shown after a fixed "20".
    return QStringLiteral("Version:    ") + D(k.ProgramNumHi) + QLatin1Char('.') + D(k.ProgramNumLo) + eol +
           QStringLiteral("ConfigId: 0x") + H(k.ConfigId) + eol +
           QStringLiteral("Date:    20") + T(k.Year) + QLatin1Char('/') + T(k.Month) + QLatin1Char('/') + T(k.Day) +
           eol;
}

frmVersion* frmVersion::frmVersion_()
{
    if (!isCreated()) {
        auto* w = new frmVersion();
        w->show();
    }
    return instance_;
}

bool frmVersion::isCreated()
{
    return instance_ && !instance_->ended();
}

frmVersion::frmVersion() : TextWindow(QStringLiteral("frmVersion"), QStringLiteral("Version"), 259, 186)
{
    instance_ = this;
    CreateControls0(QStringLiteral("txtVersion"), QRect(12, 10, 236, 119), QRect(73, 141, 113, 25));
}

void frmVersion::Event_Activate()
{
    // The index comes from `currentDivision`, read fresh on each activation.
    const std::int32_t row = modMcuGlobals::currentDivision;
    // A keyboard index outside the records shows an empty text instead of failing.
    if (row >= 0 && row < static_cast<std::int32_t>(modMcuGlobals::keyboardArray.size()))
        text_->setPlainText(versionText(modMcuGlobals::keyboardArray[static_cast<std::size_t>(row)]));
    else
        text_->setPlainText(QString());
    // Called after the text is set.
    TextWindow::Event_Activate();
}
