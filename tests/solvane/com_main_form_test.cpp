#include "solvane/com_main_form.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/fixed_local_time.h"
#include "tests/support/legend_name.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_loop.h"
#include "tests/support/test_ports.h"

namespace {

using solvane::MainFormControls;
using solvane::TBaudRate;
using solvane::TCommPort;
using solvane::TDataWidth;
using solvane::TParity;
using solvane::TStopBits;
using Text = MainFormControls::Text;

// The window's controls as plain fields: what a native shell or a test gives the behaviour.
struct FakeControls : MainFormControls {
    std::map<Text, std::string> texts;
    int itemIndex = 1;
    bool openEnabled = true;
    bool closeEnabled = false;
    int dialogs = 0;

    std::string text(Text control) const override
    {
        const auto it = texts.find(control);
        return it == texts.end() ? std::string() : it->second;
    }
    void setText(Text control, const std::string& text) override { texts[control] = text; }
    int radioGroup1ItemIndex() const override { return itemIndex; }
    void setPortButtons(bool open, bool close) override
    {
        openEnabled = open;
        closeEnabled = close;
    }
    void setPanel2Visible(bool) override {}
    void showComportDialog() override { ++dialogs; }
    void showErrorLater(std::exception_ptr) override {}
};

struct NoApplication : solvane::ApplicationServices {
    void setHelpFile(const std::string&) override {}
    void helpCommand(platform::HelpCommand, int) override {}
};

class ComMainFormTest : public testing::Test {
protected:
    FakeControls controls;
    NoApplication application;
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    testsupport::FixedLocalTime localTime;
    testsupport::TestLoop loop;
    testsupport::TestPorts ports;
    solvane::TForm1 form{controls, application, loop,
                         {.clock = clock, .clockLog = clockLog, .localTime = localTime, .ports = ports.directory()}};
};

// How ApplySettings sets the component up from the stored settings.
struct ApplyCase {
    const char* legend;
    solvane::PortSettingsRecord settings;
    TCommPort port;
    TBaudRate baud;
    TDataWidth dataWidth;
    TStopBits stopBits;
};

void PrintTo(const ApplyCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ApplySettings : public ComMainFormTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplySettings, SetsTheComponentAndShowsTheStatus)
{
    const ApplyCase& c = GetParam();
    form.Settings.PortSettings = c.settings;

    form.ApplySettings();

    const solvane::TZylSerialPort& port = form.ZylSerialPort1;
    EXPECT_EQ(port.Port, c.port);
    EXPECT_EQ(port.BaudRate, c.baud);
    EXPECT_EQ(port.DataWidth, c.dataWidth);
    EXPECT_EQ(port.StopBits, c.stopBits);
    EXPECT_EQ(port.HwFlowControl, solvane::THwFlowControl::hfNONE);
    EXPECT_EQ(port.SwFlowControl, solvane::TSwFlowControl::sfNONE);
    EXPECT_FALSE(port.EnableDTROnOpen);
    EXPECT_FALSE(port.EnableRTSOnOpen);
    EXPECT_EQ(port.CustomPortName, "vcom1");
    EXPECT_EQ(controls.text(Text::Label3), "GPS time synchronisation on " + c.settings.PortName + ","
                                               + std::to_string(c.settings.Baud) + ","
                                               + std::to_string(c.settings.DataBits) + ","
                                               + std::to_string(c.settings.StopBits) + "," + c.settings.ParityName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplySettings,
    testing::Values(
        ApplyCase{"COM3 at 4800 8N1", {"COM3", 4800, 8, 1, "None"}, TCommPort(3), TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"lower case with a blank", {" com3", 9600, 7, 2, "None"}, TCommPort(3), TBaudRate::br9600,
                  TDataWidth::dw7Bits, TStopBits::sb2Bits},
        ApplyCase{"default name opens the custom device", {"spNONE", 4800, 8, 1, "None"}, TCommPort::spCustom,
                  TBaudRate::br4800, TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"COM0 is no COM port", {"COM0", 4800, 8, 1, "None"}, TCommPort::spCustom, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"COM255 is no COM port", {"COM255", 4800, 8, 1, "None"}, TCommPort::spCustom, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"USB1 is no COM port", {"USB1", 4800, 8, 1, "None"}, TCommPort::spCustom, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"empty name is no port", {"", 4800, 8, 1, "None"}, TCommPort::spNone, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"unlisted baud is the custom rate", {"COM254", 4801, 8, 1, "None"}, TCommPort(254),
                  TBaudRate::brCustom, TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"5 data bits give 8 and 0 stop bits 2", {"COM1", 921600, 5, 0, "None"}, TCommPort(1),
                  TBaudRate::br921600, TDataWidth::dw8Bits, TStopBits::sb2Bits},
        ApplyCase{"9 data bits give 8 and 3 stop bits 2", {"COM1", 1200, 9, 3, "None"}, TCommPort(1),
                  TBaudRate::br1200, TDataWidth::dw8Bits, TStopBits::sb2Bits}),
    testsupport::LegendName{});

TEST_F(ComMainFormTest, ParityOfAnyOtherTextStaysAsItWas)
{
    std::vector<TParity> parities;
    for (const char* name : {"even", "Even", "even", "Space", "", "Mark", "Odd", "ODD", "None", "Nonsense"}) {
        form.Settings.PortSettings = {"COM1", 4800, 8, 1, name};
        form.ApplySettings();
        parities.push_back(form.ZylSerialPort1.Parity);
    }
    EXPECT_EQ(parities, (std::vector{TParity::pbNone, TParity::pbEven, TParity::pbEven, TParity::pbSpace,
                                     TParity::pbSpace, TParity::pbMark, TParity::pbOdd, TParity::pbOdd,
                                     TParity::pbNone, TParity::pbNone}));
}

TEST_F(ComMainFormTest, SettingsCommandClosesThePortBeforeTheDialog)
{
    testsupport::TempFolder folder;
    testsupport::WorkingDirectoryScope cwd(folder.path());
    form.FormActivate();
    controls.setPortButtons(false, true);  // as after "Open"
    controls.texts[Text::Edit3] = "$GPGGA";

    form.Button_SettingsClick();

    EXPECT_EQ(controls.dialogs, 1);
    EXPECT_TRUE(controls.openEnabled);
    EXPECT_FALSE(controls.closeEnabled);
    EXPECT_EQ(controls.text(Text::Edit3), "");
}

}  // namespace
