// Placeholder for the main window until it lands.
#pragma once
#include "platform/forms.h"
namespace vx {
class frmRelay : public Form {
    Q_OBJECT
public:
    explicit frmRelay(QWidget* parent = nullptr) : Form(QStringLiteral("frmRelay"), parent) {}
};
} // namespace vx
