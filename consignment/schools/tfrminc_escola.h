#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::db {
class Connection;
}

namespace nvx::consignment {

// "Inclusão de Escola em Orçamentos": the web-shop quotes since the school year's start
// that still have no school ("000000"); OK gives the quote the school shown.
class TFrmInc_Escola : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmInc_Escola(QWidget* parent = nullptr);

    void Alterar() override;
    void Confirmar() override;
    void Cancelar() override;
    // The quotes of the list page, again.
    void Reabre();

    QLabel* LblPedido;
    QLabel* LblData;
    QLabel* LblValor;
    QLabel* LblCliente;
    QLineEdit* EdtEscola;
    QPushButton* BtnE;
    QLabel* LblEscola;
};

// Gives a quote its school only while it has none: false when another workstation
// gave it one first.
bool DaEscolaAoOrcamento(nvx::db::Connection& conexao, int nped, const QString& escola);

void registraIncEscola();

} // namespace nvx::consignment
