#pragma once
#include "catalog/fichaproduto.h"
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace nvx::db {
class DataSetModel;
}

namespace nvx::catalog {

// "Histórico/Ficha do Produto": what happened to one product in the working branch.
// The movement card lists every item movement by date with the running balance and
// totals the open quantities per kind, which filter the card; a date range narrows
// it. Further tabs list the open supplier and branch orders, the reservations and
// the monthly sales of the last five years with sales. Each tab prints its report.
// Nothing is written to the database.
class TFrmFichaLv : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmFichaLv(QWidget* parent = nullptr);
    ~TFrmFichaLv() override;

    // What an opener on a product does: the product in the fields and in DM->PesqLv,
    // its history built, and the reservations shown when it has any.
    void MostraProduto(const QString& nbook, const QString& autor, const QString& titulo);
    void BtnPesqClick();
    // The history of the product in the code field; a date-range run when `Sender`
    // is BtnFiltrar2 reading "F&iltrar".
    void BtnFiltrarClick(QObject* Sender = nullptr);
    void Limpar();
    void BtnLimparClick();
    void BtnEstoqueClick();
    void BtnCopiaISBNClick();
    // One kind filter's button pressed.
    enum Filtro { FiltraExa, FiltraCsg, FiltraEv, FiltraCompra, FiltraVenda, FiltraOutE, FiltraOutS, FiltraDoacao, FiltraEF };
    void FiltraClick(Filtro filtro);
    void BtnVisClick(QObject* Sender) override;

    int vSaldo = 0;
    TotaisFicha totais;
    HistoricoVendas historico;

    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QPushButton* BtnPesq;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QLabel* LblISBN;
    QPushButton* BtnCopiaISBN;
    QLabel* LblDisp;
    QPushButton* BtnEstoque;
    QLabel* LbVendaEF;
    QLabel* LblVendaEF;
    QTabWidget* PgcFicha;
    QWidget* TbsMov;
    QWidget* TbsPed;
    QWidget* TbsRes;
    QWidget* TbsHist;
    QDateEdit* EdtInicio;
    QDateEdit* EdtFim;
    QPushButton* BtnFiltrar2;
    QLabel* LblSdoAnt;
    QTableView* Grd;
    QTableView* GrdPed;
    QTableView* GrdRes;
    QTableView* GrdHist;
    QLabel* LblTPed;
    QLabel* LblReservado;
    QLabel* LblValorRes;
    QLabel* LblExame;
    QLabel* lblCsg;
    QLabel* LblCongr;
    QLabel* Lblcompras;
    QLabel* LblVendas;
    QLabel* LblOutEntr;
    QLabel* LblOutSaidas;
    QLabel* LblDoacao;
    QPushButton* Filtros[9];
    QLabel* LblAnos[5];

    // The card rows, in memory only; the open orders and reservations; the months.
    nvx::db::MemDataSet FichaLv;
    nvx::db::Query Pedfor;
    nvx::db::Query ROrc;
    nvx::db::MemDataSet Hist;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void formClose() override;

private:
    void monta();
    void abreListas(const QString& nbook, const QString& filial);
    void mostraHistorico();
    // "Cod Barras: " with the barcode of the product in DM->PesqLv, and its copy button.
    void mostraCodigoBarras();
    int filtroPressionado() const;
    QString produtoRelatorio() const;
    double precoVenda() const;
    nvx::db::DataSetModel* modelo_ = nullptr;
};

} // namespace nvx::catalog
