#pragma once
#include "exchange/webshop/alteracaosite.h"
#include "exchange/webshop/tfrmlistasite.h"
#include "platform/db/memdataset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace nvx::exchange::webshop {

// "Alteração de Pedido do Site": a paid web-shop order of the branch opened with its
// items, where the clerk exchanges, includes or reserves again items in memory, one
// operation per item, notes the order and charges the difference; "&Gravar" writes it
// all as one step of alteracaosite.
class TFrmAltSite : public TFrmListaSite {
public:
    explicit TFrmAltSite(QWidget* parent = nullptr);

    void GrdManutencaoDblClick() override;
    void Alterar() override;
    void Confirmar() override;
    void Cancelar() override;
    // `inclusao`: "&Incluir", otherwise "&Trocar" on the selected item.
    void BtnTrocaClick(bool inclusao);
    void BtnResClick();
    void BtnEmailClick();
    void PreencheAxPedFF();
    void MostraTotais();

    // Whether there are changes in memory not yet written.
    bool Alterado() const { return alterado_; }
    const TotaisPedidoSite& Totais() const { return totais_; }
    // The item list's rows, as shown.
    db::MemDataSet ItPed;

    QLabel* LblPedido;
    QLabel* LblStatus;
    QTableView* DBGrid1;
    QToolButton* BtnTroca;
    QToolButton* BtnInclui;
    QToolButton* BtnRes;
    QToolButton* BtnEmail;
    QPlainTextEdit* Memo1;
    QLabel* Reservado;
    QLabel* Esgotado;
    QLabel* Cancelado;
    QLabel* Vendido;
    QLabel* Frete;
    QLabel* Boleto;
    QLabel* Total;
    QLabel* Cobrar;
    QComboBox* DBFPGFin;
    QLineEdit* DBAutoriza;
    QLineEdit* DBData;
    QLineEdit* DBValor;
    QLineEdit* DBParc;

protected:
    void condicoesFixas(QString& sql, QVariantMap& params) override;
    bool formCloseQuery() override;

private:
    // ItPed rebuilt from the items, the cursor on `linha`.
    void mostraItens(int linha);
    // The item under the grid's cursor; -1 when none.
    int itemAtual() const;
    void descarta();
    bool podeDescartar();

    std::vector<ItemPedidoSite> itens_;
    TotaisPedidoSite totais_;
    Currency frete_, boleto_, cobrar_;
    int nped_ = 0, stsite_ = 0;
    QString env_, fpg_, cliforn_;
    bool alterado_ = false;
};

} // namespace nvx::exchange::webshop
