#pragma once
#include "core/forms/tfrmperg.h"

#include <QDate>
#include <QString>
#include <functional>

class QButtonGroup;
class QGroupBox;

namespace nvx::invoicing {

// "Consulta Status de Serviço ": asks the state's authority whether the NF-e or the
// NFC-e service is in operation, as often as the user wishes; the dialog stays open.
class TFrmStatusNFe : public core::TFrmPerg {
public:
    explicit TFrmStatusNFe(QWidget* parent = nullptr);

    QGroupBox* TpNF;
    QButtonGroup* TpNFGrupo;

    // The issuing service's routines the dialog calls: the component prepared for
    // the kind, then the status asked (false after the service's own message).
    struct Servicos {
        std::function<void(const QString& tpnf, const QString& operacao, const QDate& data)> ConfiguraNFe;
        std::function<bool(const QString& tpnf)> StatusServicoNFe;
    };
    static Servicos& servicos();

    void BtnOKClick() override;
};

} // namespace nvx::invoicing
