#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "parties/fichas.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace nvx::parties {

class TFrmRelFicha;

// "Histórico/Ficha de Cliente": everything recorded about one customer on one
// screen (products moved, cash entries with their balance, open receivables,
// reserved products, observations, contacts, students, credits). It writes one thing:
// a new observation note at the head of the customer's history.
class TFrmFichacl : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmFichacl(QWidget* parent = nullptr);
    ~TFrmFichacl() override;

    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel *LblCF, *LbSPC;
    QDateEdit* EdtInicio;
    QPushButton* BtnFiltrar;
    QTabWidget* PG;
    QWidget *Financ, *TabProdutos, *TabRec, *Reservas, *OBS, *Contatos, *TabEscola, *TabCredCli;
    QTableView *GrdLv, *GrdFin, *GrdRec, *GrdRes, *GrdContatos, *GrdAlunos, *GrdCred;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QPushButton *BtnPesq, *BtnFiltrarLv, *FiltraExa, *FiltraEv;
    QLabel *LblQtExame, *LblExame, *LblQtCongr, *LblCongr, *LblQtVendas, *LblVendas, *LblSaldo;
    QLabel *LblTBruto, *LblAcresc, *LblDesconto, *LblTotal, *LblTotalRes, *LblValorRes, *LblEscola;
    QLabel *LblCredito, *LblEmpenhado, *LblDisponivel;
    QTabWidget* PgObs;
    QPlainTextEdit *Memo1, *Memo2;
    QPushButton *BtnGravar, *BtnLimpar, *BtnAltContatos, *BtnOKContatos;
    QStackedWidget* PgContatos;

    // The lists the tabs show.
    db::Query FichaLv, FichaFin, MovFin, TRec, CredCl, TCredCl;
    db::MemDataSet AxReserva;
    TotaisProdutosCl totais, totaisSalvos;
    TotaisReservas reservas;
    double vSaldo = 0;

    void BtnFiltrarClick();
    void Limpar();
    void BtnFiltrarLvClick();
    void FiltraExaClick();
    void FiltraEvClick();
    void BtnPesqClick();
    void BtnGravarClick();
    // The report of the active tab (nothing for the tabs that cannot print, after
    // their message); null when there is nothing to print.
    std::unique_ptr<TFrmRelFicha> CriaRelatorio();

protected:
    void BtnVisClick(QObject* Sender) override;

private:
    void criaComponentes();
    void mostraTotais();
    void aplicaFiltro();
    void nomeDoCodigo();
    bool preenchida() const { return FichaLv.active(); }

    QString codigo_;
    bool filtroExame_ = false, filtroEvento_ = false;
};

} // namespace nvx::parties
