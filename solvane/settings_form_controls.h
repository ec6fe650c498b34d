#pragma once

#include <string>

namespace solvane {

// The controls of the Comport dialog that its behaviour (TForm2) reads and writes: the
// behaviour's view of the dialog, which each front-end's dialog implements over its own
// controls. Texts are UTF-8. UI thread only.
class SettingsFormControls {
public:
    // The combo boxes, each with an editable text: the user may pick an item or type.
    enum class Combo {
        ComboBox1,  // baud
        ComboBox2,  // data bits
        ComboBox3,  // stop bits
        ComboBox4,  // parity name
        ComboBox5,  // port name
    };

    virtual ~SettingsFormControls() = default;

    virtual std::string text(Combo box) const = 0;
    virtual void setText(Combo box, const std::string& text) = 0;

    virtual void clearItems(Combo box) = 0;
    virtual void addItem(Combo box, const std::string& item) = 0;

    // CheckBox1, "No date change".
    virtual bool checkBox1Checked() const = 0;
    virtual void setCheckBox1Checked(bool checked) = 0;
};

}  // namespace solvane
