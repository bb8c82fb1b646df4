#pragma once
#include "core/forms/tfrmbase.h"

#include <QUrl>
#include <functional>

class QLabel;

namespace nvx::core {

// The about box "Sobre": the program, its version and two links to the maker's
// support, the e-mail address (setting Suporte/Email) and the web site
// (Suporte/Site), opened by the desktop; a failure shows nothing.
class TFrmSobre : public TFrmBase {
public:
    explicit TFrmSobre(QWidget* parent = nullptr);

    void LblEmailClick();
    void LblSiteClick();

    QLabel* LblPrograma;
    QLabel* LblVersao;
    QLabel* LblEmail;
    QLabel* LblSite;

    // How a link is opened: the desktop's default program; tests record it.
    static std::function<bool(const QUrl&)>& AbreEndereco();
};

} // namespace nvx::core
