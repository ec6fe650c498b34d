#include "solvane/com_main_form.h"

#include <exception>

#include "platform/settings/text_codec.h"
#include "platform/os/working_directory.h"
#include "timesync/clock_update.h"
#include "timesync/display_texts.h"
#include "timesync/shared_texts.h"

namespace solvane {

namespace {

using Text = MainFormControls::Text;

constexpr const char* kHelpFileName = "Solvane.chm";
constexpr std::string_view kSentenceName = "$GPRMC";

// The number of characters in a box: UTF-16 code units. This edition's texts are UTF-16, so
// a character outside the Basic Multilingual Plane (an emoji typed into Edit1) counts two.
// (The Dutch edition's texts are single-byte and it counts code points.)
std::size_t characterCount(const std::string& utf8)
{
    return platform::utf16FromUtf8(utf8).size();
}

}  // namespace

TForm1::TForm1(MainFormControls& controls, ApplicationServices& application, platform::SerialWatch& serialWatch,
               const MainFormEnvironment& environment)
    : ZylSerialPort1(serialWatch, environment.ports),
      controls_(controls),
      application_(application),
      clock_(environment.clock),
      clockLog_(environment.clockLog),
      localTime_(environment.localTime),
      separators_(environment.separators)
{
    ZylSerialPort1.CustomPortName = "vcom1";
    ZylSerialPort1.OnReceive = [this](TZylSerialPort& sender, const std::string& buffer) {
        ZylSerialPort1Receive(sender, buffer);
    };
    ZylSerialPort1.OnConnectionLost = [this](TZylSerialPort& sender, const EZylSerialPortException& error) {
        ZylSerialPort1ConnectionLost(sender, error);
    };
}

TForm1::~TForm1()
{
    // No event may reach a half-destroyed form.
    ZylSerialPort1.OnReceive = nullptr;
    ZylSerialPort1.OnConnectionLost = nullptr;
    ZylSerialPort1.Close();
}

void TForm1::FormActivate()
{
    Settings.LoadPortSettings();
    ShowPortStatus();
}

void TForm1::ShowPortStatus()
{
    const PortSettingsRecord& s = Settings.PortSettings;
    texts_.set(Text::Label3, "GPS time synchronisation on " + s.PortName + "," + std::to_string(s.Baud) + ","
                                 + std::to_string(s.DataBits) + "," + std::to_string(s.StopBits) + ","
                                 + s.ParityName);
}

void TForm1::ApplySettings()
{
    ShowPortStatus();
    const PortSettingsRecord& s = Settings.PortSettings;
    ZylSerialPort1.Port = TZylSerialPort::StringToCommPort(s.PortName);
    ZylSerialPort1.BaudRate = IntToBaudRate(s.Baud);
    ZylSerialPort1.DataWidth = s.DataBits == 7 ? TDataWidth::dw7Bits : TDataWidth::dw8Bits;
    ZylSerialPort1.StopBits = s.StopBits == 1 ? TStopBits::sb1Bit : TStopBits::sb2Bits;
    // Exact names only; any other text keeps the parity last set.
    if (s.ParityName == "None")
        ZylSerialPort1.Parity = TParity::pbNone;
    else if (s.ParityName == "Odd")
        ZylSerialPort1.Parity = TParity::pbOdd;
    else if (s.ParityName == "Even")
        ZylSerialPort1.Parity = TParity::pbEven;
    else if (s.ParityName == "Mark")
        ZylSerialPort1.Parity = TParity::pbMark;
    else if (s.ParityName == "Space")
        ZylSerialPort1.Parity = TParity::pbSpace;
    ZylSerialPort1.HwFlowControl = THwFlowControl::hfNONE;
    ZylSerialPort1.SwFlowControl = TSwFlowControl::sfNONE;
    // The receiver needs neither line; they stay inactive while the port is open.
    ZylSerialPort1.EnableDTROnOpen = false;
    ZylSerialPort1.EnableRTSOnOpen = false;
}

void TForm1::ComPortOpen()
{
    ApplySettings();
    // The component takes an empty port name for "no port" and opens nothing without a
    // word; the buttons would then show an open port that never delivers. Say so instead.
    if (ZylSerialPort1.Port == TCommPort::spNone)
        throw EZylSerialPortException(kNoPortText);
    ZylSerialPort1.NeedSynchronization = true;
    ZylSerialPort1.Open();  // a failure leaves the buttons as they are
    controls_.setPortButtons(false, true);
}

void TForm1::ComPortClose()
{
    controls_.setPortButtons(true, false);
    ZylSerialPort1.Close();
    texts_.set(Text::Edit3, "");
}

void TForm1::Button_SettingsClick()
{
    ComPortClose();
    // New settings take effect at the next "Open"; the port is not reopened here.
    controls_.showComportDialog();
}

void TForm1::Help1Click()
{
    application_.setHelpFile(platform::fileInDirectory(platform::currentWorkingDirectory(), kHelpFileName));
    application_.helpCommand(platform::HelpCommand::Contents, 0);
}

void TForm1::FormClose()
{
    ZylSerialPort1.Close();
}

void TForm1::ZylSerialPort1Receive(TZylSerialPort& Sender, const std::string& /*Buffer*/)
{
    receiveLine(Sender.ReadStringLine());
}

void TForm1::receiveLine(const std::string& line)
{
    const auto batch = texts_.batch();
    // The receiver sends single-byte text; the box shows each byte as its Windows-1252
    // character, so no byte is lost or turned into something else.
    texts_.set(Text::Edit3, platform::utf8FromWindows1252(line));
    if (!line.starts_with(kSentenceName))
        return;

    if (!timesync::ExtractRmcTime(line, timesync::RmcVariant::Long, GpsTime)) {
        controls_.setPanel2Visible(false);
        texts_.set(Text::Edit1, std::string(timesync::kBadDataText));
        return;
    }
    const bool saveTime = Settings.PortSettings.SaveTime;
    timesync::CaptureComputerTime(localTime_, ComputerTime);
    texts_.set(Text::Edit_Data, timesync::FormatComputerTime(ComputerTime, clockMode()));
    texts_.set(Text::Label1, std::string(timesync::label1Caption(saveTime)));
    texts_.set(Text::Edit1, timesync::FormatGpsTime(GpsTime, saveTime, ComputerTime));

    // GpsTime is one second ahead of the sentence, so the sentence of hh:59:59 sets hh+1:00:00.
    if (timesync::isHourlyTrigger(GpsTime))
        Button1Click();
}

void TForm1::Button1Click()
{
    const timesync::ClockUpdateInput input{
        .edit1Length = characterCount(texts_.text(Text::Edit1)),
        .gpsTime = GpsTime,
        .computerTime = ComputerTime,
        .saveTime = Settings.PortSettings.SaveTime,
        .clockMode = clockMode(),
        .variant = timesync::RmcVariant::Long,
    };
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

void TForm1::ZylSerialPort1ConnectionLost(TZylSerialPort& /*Sender*/, const EZylSerialPortException& Error)
{
    controls_.setPortButtons(true, false);
    controls_.showErrorLater(std::make_exception_ptr(Error));
}

}  // namespace solvane
