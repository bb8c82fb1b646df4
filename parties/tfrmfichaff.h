#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "parties/fichas.h"
#include "platform/db/query.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace nvx::parties {

class TFrmRelFicha;

// "Histórico/Ficha de Fornecedor": the products received from or returned to one
// supplier or publisher, with consignment and purchase totals, the open payables
// and the products still on order with it. It writes nothing.
class TFrmFichaFF : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmFichaFF(QWidget* parent = nullptr);

    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QDateEdit* EdtInicio;
    QPushButton* BtnFiltrar;
    QTabWidget* PG;
    QWidget *Livros, *APagar, *Pedidos;
    QTableView *GrdLv, *GrdPagar, *GrdPed;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QPushButton *BtnPesq, *BtnFiltrarLv, *FiltraCsg;
    QLabel *LblqtConsig, *LblConsig, *lblqtCompras, *LblCompras, *LblTPagar, *LblQtPed, *LblTPed;

    db::Query FichaLv, MovFin, TPagar, Ped, TPed;
    TotaisProdutosFF totais, totaisSalvos;

    void BtnFiltrarClick();
    void Limpar();
    void BtnFiltrarLvClick();
    void FiltraCsgClick();
    // The report of the active tab; null when there is nothing to print.
    std::unique_ptr<TFrmRelFicha> CriaRelatorio();

protected:
    void BtnVisClick(QObject* Sender) override;

private:
    void criaComponentes();
    void mostraTotais();
    void aplicaFiltro();
    bool preenchida() const { return FichaLv.active(); }

    QString codigo_;
};

} // namespace nvx::parties
