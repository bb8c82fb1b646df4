#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Contas a Receber" - "Cheques Pré Datados": the customers' cheques by posting
// date or due period, customer, salesperson, cheque number and write-off state, as a
// report or on the receipt printer. The cash screen opens it hidden on its closing:
// it sets DataPed, TipoRel "Fechamento", vNCaixa and vNFecha, then calls Relatorio.
class TFrmCheques : public core::TFrmModFiltro {
public:
    explicit TFrmCheques(QWidget* parent = nullptr);
    ~TFrmCheques() override;

    QLineEdit* DataPed;
    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QComboBox* DBVend;
    QLabel* LblVend;
    QLineEdit* EdtCheque;
    core::GrupoRadio* EdtBaixa;

    QString vNCaixa;   // register, set by the cash screen
    QString vNFecha;   // closing number, set by the cash screen
    QString TipoRel;   // "Fechamento" when the cash screen opened the list

    db::Query CRec;    // the cheques listed

    // "Vis" previews, "Imp" prints (the report, or the receipt-printer list when the
    // workstation prints on one).
    void Relatorio(const QString& tipo);
    // The cash screen's list (its VisCheques): the screen made hidden on the cash
    // screen's date text, register and closing (each when not empty), run and freed.
    static void ListaDoCaixa(const QString& data, const QString& caixa, const QString& fechamento, const QString& tipo);
    void ImpMini_Cheques(const QString& tipo, const QString& Tit1, const QString& Tit2);
    void BtnCFClick();
    void DBCFChange();
    void DBVendChange();

protected:
    void BtnVisClick(QObject* Sender) override;

private:
    void carregaVendedores();
};

} // namespace nvx::cash
