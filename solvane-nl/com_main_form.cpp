#include "solvane-nl/com_main_form.h"

#include "platform/os/working_directory.h"
#include "timesync/clock_update.h"
#include "timesync/display_texts.h"
#include "timesync/shared_texts.h"

namespace solvane_nl {

namespace {

using Text = MainFormControls::Text;

// The number of characters in a box: code points. This edition's texts are single-byte text
// in the system's code page, one byte a character, so each of its characters is one code
// point of the UTF-8 held here, however the toolkit stores the box. (The English edition's
// texts are UTF-16 and it counts code units.) Every byte but a continuation byte starts one.
std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

TForm1::TForm1(MainFormControls& controls, platform::SerialWatch& serialWatch, const MainFormEnvironment& environment)
    : ComPort(serialWatch, environment.ports),
      controls_(controls),
      clock_(environment.clock),
      clockLog_(environment.clockLog),
      localTime_(environment.localTime),
      separators_(environment.separators)
{
    ComPort.BindDataPacket(ComDataPacket1);
    ComDataPacket1.OnPacket = [this](const std::string& packet) { ComDataPacket1Packet(packet); };
    ComPort.OnAfterOpen = [this] { ComPortOpen(); };
    ComPort.OnAfterClose = [this] { ComPortClose(); };
    ComPort.OnRxSignal = [this](bool lit) { controls_.setComLed6Signal(lit); };
    ComPort.OnConnectionLost = [this](const ComPortError& error) { ComPortConnectionLost(error); };
}

void TForm1::FormActivate()
{
    settingsDir_ = platform::currentWorkingDirectory();
    Bt_LoadClick();
    Button_OpenClick();
}

void TForm1::FormClose()
{
    Bt_StoreClick();
}

void TForm1::Button_OpenClick()
{
    if (ComPort.Connected())
        ComPort.Close();
    else
        ComPort.Open();
}

void TForm1::Button_SettingsClick()
{
    const SetupChoices choices = setupChoicesFor(ComPort);
    if (const auto picked = controls_.showSetupDialog(choices))
        applySetupChoices(ComPort, *picked);
}

std::string TForm1::SettingsFile() const
{
    // Without a directory the bare name stays in the working directory; joining it to an
    // empty one would name a file in the root folder instead.
    if (settingsDir_.empty())
        return kSettingsFileName;
    return platform::fileInDirectory(settingsDir_, kSettingsFileName);
}

void TForm1::Bt_LoadClick()
{
    ComPort.LoadFromIni(SettingsFile());
}

void TForm1::Bt_StoreClick()
{
    ComPort.StoreToIni(SettingsFile());
}

void TForm1::Button1Click()
{
    timesync::ClockUpdateInput input;
    input.edit1Length = characterCount(texts_.text(Text::Edit1));
    input.gpsTime = gpsTime_;
    input.saveTime = false;
    input.clockMode = clockMode();
    input.variant = timesync::RmcVariant::Short;

    switch (timesync::runClockUpdate(input, clock_, clockLog_, separators_)) {
    case timesync::UpdateResult::NotRun:
        break;
    case timesync::UpdateResult::Updated:
        texts_.set(Text::Edit2, texts_.text(Text::Edit_Data));
        break;
    case timesync::UpdateResult::Refused:
        texts_.set(Text::Edit_Data, std::string(timesync::kUpdateFailedText));
        break;
    }
}

timesync::ClockMode TForm1::clockMode() const
{
    return timesync::clockModeOfItemIndex(controls_.radioGroup1ItemIndex());
}

void TForm1::ComPortOpen()
{
    controls_.setButtonOpenCaption("Close");
}

void TForm1::ComPortClose()
{
    if (controls_.buttonOpenExists())
        controls_.setButtonOpenCaption("Open");
}

void TForm1::ComPortConnectionLost(const ComPortError& error)
{
    controls_.showErrorLater(std::make_exception_ptr(error));
}

void TForm1::ComDataPacket1Packet(const std::string& packet)
{
    const auto batch = texts_.batch();
    if (!timesync::ExtractRmcTime(packet, timesync::RmcVariant::Short, gpsTime_)) {
        texts_.set(Text::Edit1, std::string(timesync::kBadDataText));
        return;
    }
    texts_.set(Text::Edit1, timesync::FormatGpsTime(gpsTime_));
    timesync::ComputerTime computerTime;
    timesync::CaptureComputerTime(localTime_, computerTime);
    texts_.set(Text::Edit_Data, timesync::FormatComputerTime(computerTime, clockMode()));
    if (timesync::isHourlyTrigger(gpsTime_))
        Button1Click();
}

}  // namespace solvane_nl
