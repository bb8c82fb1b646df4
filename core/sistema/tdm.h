#pragma once
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <utility>

namespace nvx::db {
class Connection;
}

namespace nvx::core {

// The shared data module: the datasets that many screens use in common, all on the
// one connection of the run. It lives from the connection's opening to the end.
// It holds the shared lookups, the search results and the order buffers; a routine
// that needs a query of its own for its work creates a local one on connection().
class TDM {
public:
    explicit TDM(db::Connection& connection);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    db::Connection& connection() const { return conn_; }

    // Creates the order buffers empty and opens the shared lookup datasets, which
    // stay open for the run.
    void AbreTabelasAuxiliares();

    // Whole tables.
    db::Table ESPEC, US, Empr, Status, FPG, Bco, TRANSP, OP, SetupECF, TabICMS, Tipo_Cliente, AxComissoes,
        Tipo_Produto;

    // System and parameters.
    db::Query Base, CTRVER, HistVer, CFG, SetBol, SETUPNF, CTRDFE, LOGUS, LogSite, STSITE, AUDITORIA, QryCTRCX,
        Atendente, Vendedor, Feriados, Moedas, PAISES, Municipios, ZFM, Selos, NFEXP, Conserv, qryUF, qryUFAdquirente;
    // Catalog and stock.
    db::Query LV, LvEst, PesqLv, qtlv, SelLv, AltCusto, LvDupl, PosEst, Est, LpEst, Editoras, LV_MP, CAD_EV, AuxPlan,
        AuxProd, EDIT_MP, EditMP, EditMPADOQuery, TabMP, FFExt, Secao, AltLv, ImpEst, AltNB, RCad, MovLv;
    // Parties.
    db::Query Clientes, Fornec, Filial, CF, Escolas, Contatos, Entrega, Alunos, MalaDir, CFDesc, CFLV, SERIES, Lista;
    // Operations.
    db::Query Ctr, Ctrped, Mov, Ped, Pedfor, NF, ChNF, Fin, Caixa, Recibos, CtrRec, Inv, DI, DifPed, Troca, OrcFin,
        AgrFin, Hist, Etiq, Etiquetas, Correios, Serv_Correios, Ult, AuxNF;
    // Pending items and stock commitments.
    db::Query AxExame1, AxReserva1, AxDevFF1, AxMovFil1, PendFF, AuditCgr, LvExame, QtRes, QtPed, PedAberto, PedZero,
        ChQtAnt, ChPed, ChPedEsg;
    // Statistics.
    db::Query Vlivro, VDia, VHora, CtrOUTROS, HistLv, Histcl;
    // Commissions.
    db::Query COMSECAO, ComEd, ComProd, ComCli;
    // Payment and receivables work tables.
    db::Query AxPgto, AxRec, AxBol, Bol, AxRemBol, Conta, Cad;
    // The one scratch row of the lookup combo boxes of the filter screens.
    db::Query AxLkp;

    // Queries on the outside supplier database (no connection until one is configured).
    db::Query SQLExt, PedExt, ItPedExt, ProdExt;

    // In-memory buffers of the operation being entered.
    db::MemDataSet AuxPed, AuxLista, AUXPEDFF, AuxCtr;
    db::MemDataSet AxExame, AxReserva, AxDevFF, AxMovFil;

    int vNint = 0;      // last item number given in AuxPed; only grows during the run
    int vListaNint = 0; // the same for AuxLista
    QString vOp;        // operation code set by the screens before loading pending items

    // Handlers that the payment screens install on AxPgto (and AxRec):
    //   DM->AxPgto.beforeInsert = TDM::RecusaInsercao;
    // RecusaInsercao refuses every insertion silently, so that rows are only added by
    // code that removes it first; DataVencimento makes each posted row's DATA the
    // server date plus its DIAS.
    static void RecusaInsercao(db::DataSet& ds);
    static void DataVencimento(db::DataSet& ds);

private:
    void defineBuffers();
    void defineCalcFields();
    // Opens Editoras on one publisher code; true when exactly one row came back.
    bool abreEditora(const QString& codigo);
    // The short name and status of a publisher code (empty when it names not exactly
    // one publisher), read once per code until PesqLv or LvEst opens again.
    std::pair<QString, QString> editoraCurta(const QString& codigo);
    QHash<QString, std::pair<QString, QString>> editorasLidas_;
    // Name of the CLIFORN row of a code and kind read on the given query; empty
    // unless exactly one row.
    QString nomeCliforn(db::Query& q, const QString& codigo, const QString& tipo);
    double converteMoeda(const QString& moeda, double valor);

    db::Connection& conn_;
};

// The data module of the running program (null before the connection opens).
extern TDM* DM;

} // namespace nvx::core
