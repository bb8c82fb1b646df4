#pragma once
#include "core/forms/tfrmmanpagecontrol.h"
#include <QDate>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::db {
class Query;
}

namespace nvx::exchange::webshop {

// "Site - Autorização/Confirmação de Recebimentos": the web-shop orders of the branch
// waiting for payment, where the clerk records a card's authorisation or a boleto's
// receipt, refuses a card or cancels an order. Each operation is one step of
// statussite; the list is read again after it.
class TFrmAutSite : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmAutSite(QWidget* parent = nullptr);

    void FormCreate();
    void BtnFiltrarClick();
    void EdtNomeChange();
    void BtnLimparClick();
    void DBFPGChange();
    void GrdManutencaoDblClick() override;
    void Confirmar() override;
    void Cancelar() override;
    void Alterar() override;
    void Excluir() override;
    void BtnCancelar2Click();

    // The list order: "nped" or "nome,nped".
    QString Ordem = QStringLiteral("nped");

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QLineEdit* EdtSite;
    QLineEdit* EdtNome;
    QLineEdit* DBFPG;
    QLabel* LblFPG;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QLineEdit* DtAutRec;
    QLabel* LblPedido;
    QLabel* LblAutoriza;
    QLineEdit* DBAutoriza;
    QLabel* LblBoleto;
    QLabel* LblStatus;

protected:
    void formShow() override;
    void formClose() override;
    void EdtPesquisaKeyPress(QChar& Key) override;
    void EdtPesquisaChange() override {}

private:
    // Fills the list by the first criterion given; `porBotao` adds the name filter.
    void filtra(bool porBotao);
    db::Query* lista() const;
    QString campo(const char* nome) const;
    bool listaVazia() const;
};

} // namespace nvx::exchange::webshop
