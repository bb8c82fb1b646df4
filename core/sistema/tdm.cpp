/*
 * Sets up the datasets that the program's screens share: table names, SQL text, filters, in-memory
 * field lists and event handlers. The constructor assigns the texts, then declares the buffers,
 * then the calculated fields, and opens nothing itself; AbreTabelasAuxiliares later creates
 * buffers and opens the common lookups. From then on the work happens in handlers that number item
 * rows, compute amounts and look up names. Several of those handlers reopen other shared datasets
 * (Editoras, LV, Fornec, Escolas), so code must not count on these keeping their row or statement
 * while a dataset with such calculated fields is being read. Publisher data passes through a cache
 * that PesqLv and LvEst share.
 */
#include "core/sistema/tdm.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/base/abort.h"
#include "platform/db/connection.h"
#include <QCursor>
#include <QGuiApplication>
#include <cmath>
#include <initializer_list>

namespace nvx::core {

// Neither the constructor nor the destructor touches this pointer, so the code that creates the
// module has to set it, and has to clear it if the module is ever destroyed before the last use.
TDM* DM = nullptr;

namespace {

using db::DataSet;
using db::Field;
using db::FieldType;

constexpr FieldType T = FieldType::String;
constexpr FieldType I = FieldType::Integer;
// Prices, rates and taxes in the buffers below are floating-point fields, so amounts computed from
// them are doubles and not exact decimals.
constexpr FieldType N = FieldType::Float;

// One column of an in-memory buffer. The size stays 0 for the kinds declared without a length,
// such as integers, floats and memos, while the text columns below all give one.
struct Campo {
    const char* nome;
    FieldType tipo;
    int tamanho = 0;
};

// Adds the columns in the order of the list. It has to run before createDataSet is called on the
// buffer, since the rows are built from these declarations.
void defineCampos(db::MemDataSet& ds, std::initializer_list<Campo> campos)
{
    for (const Campo& c : campos)
        ds.addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
}

// An order buffer that closes throws away the row being edited and its current
// row, so that nothing half-entered survives into the next operation.
void descartaAoFechar(DataSet& ds)
{
    // The pending edit is dropped first, so that the removal below acts on a settled row and not
    // on one still being typed.
    if (ds.editing())
        ds.cancel();
    // Emptiness is tested after the cancel, because cancelling a half-entered insertion can take
    // away the row that was there. One row is removed, not the whole buffer.
    if (!ds.isEmpty())
        ds.remove();
}

// The first row of a query on one bound code, when exactly one row comes back.
bool abreUnico(db::Query& q, const QString& sql, const QString& param, const QVariant& valor)
{
    // The order matters: the query is closed before its text changes, and the parameter is bound
    // after the text because it belongs to the new statement. Setting the text on each call also
    // makes the result independent of whatever statement another user of the shared query left
    // behind.
    q.close();
    q.setSql(sql);
    q.setParam(param, valor);
    q.open();
    // No row and several rows both give false, yet the query stays open in each case. A caller
    // must therefore test the result before reading fields.
    return q.recordCount() == 1;
}

} // namespace

// The datasets take the parameter c and not conn_, because conn_ is declared last in the class and
// so is bound after them all. The supplier queries SQLExt, PedExt, ItPedExt and ProdExt and the
// in-memory buffers are absent from the list, as they do not work on this connection. The
// connection must outlive the module, which keeps a reference and does not own it.
TDM::TDM(db::Connection& c)
    : ESPEC(&c), US(&c), Empr(&c), Status(&c), FPG(&c), Bco(&c), TRANSP(&c), OP(&c), SetupECF(&c), TabICMS(&c),
      Tipo_Cliente(&c), AxComissoes(&c), Tipo_Produto(&c), Base(&c), CTRVER(&c), HistVer(&c), CFG(&c), SetBol(&c),
      SETUPNF(&c), CTRDFE(&c), LOGUS(&c), LogSite(&c), STSITE(&c), AUDITORIA(&c), QryCTRCX(&c), Atendente(&c),
      Vendedor(&c), Feriados(&c), Moedas(&c), PAISES(&c), Municipios(&c), ZFM(&c), Selos(&c), NFEXP(&c), Conserv(&c),
      qryUF(&c), qryUFAdquirente(&c), LV(&c), LvEst(&c), PesqLv(&c), qtlv(&c), SelLv(&c), AltCusto(&c), LvDupl(&c),
      PosEst(&c), Est(&c), LpEst(&c), Editoras(&c), LV_MP(&c), CAD_EV(&c), AuxPlan(&c), AuxProd(&c), EDIT_MP(&c),
      EditMP(&c), EditMPADOQuery(&c), TabMP(&c), FFExt(&c), Secao(&c), AltLv(&c), ImpEst(&c), AltNB(&c), RCad(&c),
      MovLv(&c), Clientes(&c), Fornec(&c), Filial(&c), CF(&c), Escolas(&c), Contatos(&c), Entrega(&c), Alunos(&c),
      MalaDir(&c), CFDesc(&c), CFLV(&c), SERIES(&c), Lista(&c), Ctr(&c), Ctrped(&c), Mov(&c), Ped(&c), Pedfor(&c),
      NF(&c), ChNF(&c), Fin(&c), Caixa(&c), Recibos(&c), CtrRec(&c), Inv(&c), DI(&c), DifPed(&c), Troca(&c), OrcFin(&c),
      AgrFin(&c), Hist(&c), Etiq(&c), Etiquetas(&c), Correios(&c), Serv_Correios(&c), Ult(&c), AuxNF(&c),
      AxExame1(&c), AxReserva1(&c), AxDevFF1(&c), AxMovFil1(&c), PendFF(&c), AuditCgr(&c), LvExame(&c), QtRes(&c),
      QtPed(&c), PedAberto(&c), PedZero(&c), ChQtAnt(&c), ChPed(&c), ChPedEsg(&c), Vlivro(&c), VDia(&c), VHora(&c),
      CtrOUTROS(&c), HistLv(&c), Histcl(&c), COMSECAO(&c), ComEd(&c), ComProd(&c), ComCli(&c), AxPgto(&c), AxRec(&c),
      AxBol(&c), Bol(&c), AxRemBol(&c), Conta(&c), Cad(&c), AxLkp(&c), conn_(c)
{
    // Whole tables.
    ESPEC.setTableName(QStringLiteral("ESPEC"));
    US.setTableName(QStringLiteral("US"));
    Empr.setTableName(QStringLiteral("EMPRESA"));
    Status.setTableName(QStringLiteral("STATUS"));
    FPG.setTableName(QStringLiteral("FPG"));
    // This filter belongs to FPG alone. Cad reads the same table further down with no filter, so
    // it also returns the rows that are inactive or have ctarec false.
    FPG.setFilter(QStringLiteral("(ctarec=true) and (ativo=true)"));
    Bco.setTableName(QStringLiteral("BANCOS"));
    TRANSP.setTableName(QStringLiteral("TRANSP"));
    OP.setTableName(QStringLiteral("TPOP"));
    SetupECF.setTableName(QStringLiteral("SETUPECF"));
    TabICMS.setTableName(QStringLiteral("TABICMS"));
    Tipo_Cliente.setTableName(QStringLiteral("TIPO_CLIENTE"));
    AxComissoes.setTableName(QStringLiteral("AXCOMISSOES"));
    Tipo_Produto.setTableName(QStringLiteral("TIPO_PRODUTO"));
    Tipo_Produto.setOrderBy(QStringLiteral("nome"));

    // System and parameters. CFG gets its text from the workstation routines.
    Base.setSql(QStringLiteral("select * from base"));
    CTRVER.setSql(QStringLiteral("select * from ctrver"));
    HistVer.setSql(QStringLiteral("SELECT * FROM HISTVER ORDER BY SFW,VERSAO DESC"));
    SetBol.setSql(QStringLiteral("select * from configbol"));
    SETUPNF.setSql(QStringLiteral("select * from setupnf"));
    CTRDFE.setSql(QStringLiteral("select * from ctrdfe"));
    LOGUS.setSql(QStringLiteral("select * from logus"));
    LogSite.setSql(QStringLiteral("select * from logsite"));
    STSITE.setSql(QStringLiteral("select * from stsite"));
    AUDITORIA.setSql(QStringLiteral("select * from auditoria"));
    QryCTRCX.setSql(QStringLiteral("select * from CTRCX where Fechado = false"));
    Atendente.setSql(QStringLiteral("select * from atendente"));
    Vendedor.setSql(QStringLiteral("select * From vendedor order by codigo"));
    Feriados.setSql(QStringLiteral("select * from feriados order by dtferiado"));
    Moedas.setSql(QStringLiteral("select * from moedas order by codigo"));
    PAISES.setSql(QStringLiteral("select * from paises"));
    // The state has to be bound before each opening. To move to another state, close the query,
    // bind uf again and reopen it.
    Municipios.setSql(QStringLiteral("select * from municipios where uf=:uf"));
    ZFM.setSql(QStringLiteral("select * from zfm"));
    Selos.setSql(QStringLiteral("select * from selos"));
    NFEXP.setSql(QStringLiteral("select * from nfexp"));
    Conserv.setSql(QStringLiteral("select * from conservacao order by ordem"));
    // Leaves out the row 'EX', which the TabICMS table above still shows. This query and the next
    // have the same text but separate cursors, so two states can be selected at once without one
    // selection moving the other.
    qryUF.setSql(QStringLiteral("select * from tabicms where codigo <> 'EX'"));
    qryUFAdquirente.setSql(QStringLiteral("select * from tabicms where codigo <> 'EX'"));

    // Catalog and stock. LvEst, PesqLv and LpEst are filled by the product search.
    LV.setSql(QStringLiteral("select * from livros where (nbook= :vnbook)"));
    qtlv.setSql(QStringLiteral("select count(*) as qtde from livros"));
    // The found products are marked on the results list: the marks stay in memory and
    // the list walks and prints the marked rows through the filter.
    LvEst.setCachedUpdates(true);
    LvEst.setFilter(QStringLiteral("MARCA=TRUE"));
    SelLv.setSql(QStringLiteral("select * from livros where tpprod='A' order by title"));
    AltCusto.setSql(QStringLiteral("select nbook,prcusto,list,sellpr,moeda,disc,flagpr from livros where nbook=:nbook"));
    // Lists products that share an ISBN with another product. COALESCE is needed because NOT IN on
    // a null STATCD is neither true nor false and would drop the row. The status test stands in
    // both levels: the inner one keeps 'S' and 'U' rows out of the count, the outer one out of the
    // list. Two ordinary rows and one 'S' row with the same ISBN list two rows; one ordinary and
    // one 'S' list none. Blank ISBNs are not treated as equal.
    LvDupl.setSql(QStringLiteral(
        "SELECT ISBN1,NBOOK,LIST,DTCAD,FLAGPR,SELLPR FROM LIVROS"
        " WHERE COALESCE(STATCD,'') NOT IN ('S','U') AND ISBN1 IN"
        " (SELECT ISBN1 FROM LIVROS WHERE ISBN1<>'' AND COALESCE(STATCD,'') NOT IN ('S','U')"
        " GROUP BY ISBN1 HAVING COUNT(*)>1)"
        " ORDER BY ISBN1"));
    PosEst.setSql(QStringLiteral("select * from estoque where nbook=:nbook"));
    // Narrows PosEst, which returns the stock rows of a product in whatever branches have one, to
    // a single branch. Both parameters must be bound.
    Est.setSql(QStringLiteral("select * from estoque where (nbook=:nbook) and (filial=:filial)"));
    Editoras.setSql(QStringLiteral("select codigo,shortn,status from editoras where codigo=:codigo"));
    LV_MP.setSql(QStringLiteral("select * from sinopse"));
    CAD_EV.setSql(QStringLiteral("select * from cad_ev where ativo=true order by cod_ev"));
    AuxPlan.setSql(QStringLiteral("select * from auxplan order by nbook"));
    AuxProd.setSql(QStringLiteral("select * from auxprod"));
    EDIT_MP.setSql(QStringLiteral("select * from edit_mp"));
    TabMP.setSql(QStringLiteral("select * from tab_mp"));
    FFExt.setSql(QStringLiteral("SELECT * FROM  FFEXT WHERE ATIVO=true ORDER BY PRIORIDADE"));
    Secao.setSql(QStringLiteral("select * from secao"));

    // Parties.
    Clientes.setSql(QStringLiteral("select * from cliforn where tipo='C' order by nome"));
    // This full supplier list lasts only until a supplier name is calculated for CFDesc or Selos:
    // nomeCliforn then puts a one-code statement on Fornec. Code that needs the whole list must
    // set this text again before opening.
    Fornec.setSql(QStringLiteral("select * from cliforn where tipo='F' order by nome"));
    Filial.setSql(QStringLiteral("select * from cliforn where tipo='X' order by codigo"));
    // The table cliforn holds customers ('C'), suppliers ('F') and branches ('X') together, so a
    // code is looked up with its kind and not by itself.
    CF.setSql(QStringLiteral("select * from cliforn where (codigo=:codigo) and (tipo=:tipo)"));
    Escolas.setSql(QStringLiteral("select * from cliforn where (tipo='C') and (tipo_cli='I') order by nome"));
    Contatos.setSql(QStringLiteral("select * from contatos"));
    Entrega.setSql(QStringLiteral("select * from entrega"));
    Alunos.setSql(QStringLiteral("select * from alunos"));
    MalaDir.setSql(QStringLiteral("select * from maladir"));
    MalaDir.setFilter(QStringLiteral("NF='S'"));
    CFDesc.setSql(QStringLiteral("select * from cfdesc where cliforn=:cliforn"));
    CFLV.setSql(QStringLiteral("select * from cflv where cliforn=:cliforn"));
    // The school's name is the calculated ESCOLA below, not the stored column.
    SERIES.setSql(QStringLiteral("select nreg,nome,instituicao,atualizar from series order by instituicao,nome"));
    // The inner join supplies the customer's name, and it also drops any list whose cliforn code
    // has no row of kind 'C'.
    Lista.setSql(QStringLiteral(
        "select ctr.*,nome from ctrlista ctr inner join cliforn cf on (ctr.cliforn=cf.codigo and cf.tipo='C')"));

    // Operations.
    Ctr.setSql(QStringLiteral("select * from ctr"));
    Ctrped.setSql(QStringLiteral("select * from ctrped"));
    Mov.setSql(QStringLiteral("select * from movcli where nped=:nped order by nreg"));
    Ped.setSql(QStringLiteral("select * from reserva"));
    Pedfor.setSql(QStringLiteral("select * from pedfor"));
    NF.setSql(QStringLiteral("select * from nfiscal where nped=:nped"));
    // Finds an invoice by party, number, type, direction, branch and series together. All six
    // parameters need a value before opening, because a null in any of them matches no row.
    ChNF.setSql(QStringLiteral("select * from nfiscal where (cliforn=:cliforn) and (nf=:numero) and (tpnf=:tpnf)"
                               " and (es=:es) and (filial=:filial) and (serie=:serie)"));
    Fin.setSql(QStringLiteral("select * from movfin"));
    Caixa.setSql(QStringLiteral("select * from caixa"));
    Recibos.setSql(QStringLiteral("select * from recibos"));
    CtrRec.setSql(QStringLiteral("select * from ctrrec"));
    Inv.setSql(QStringLiteral("select * from invoice"));
    DI.setSql(QStringLiteral("select * from di"));
    DifPed.setSql(QStringLiteral("select * from difped"));
    Hist.setSql(QStringLiteral("select * from hist"));
    Etiq.setSql(QStringLiteral("select * from axetiq"));
    Etiquetas.setSql(QStringLiteral("select * from etiquetas"));
    Correios.setSql(QStringLiteral("select * from correios"));
    Serv_Correios.setSql(QStringLiteral("select * from serv_correios"));
    // An aggregate without grouping returns one row even when pedcli is empty, and num is then
    // null. Testing for an empty result does not detect that case.
    Ult.setSql(QStringLiteral("select max(nped) as num from pedcli"));

    // Stock commitments of one product in one branch.
    QtRes.setSql(QStringLiteral("select sum(qtde-qtbaixa) as qtres from reserva"
                                " where (nbook=:nbook) and ((baixa is null) or (baixa=''))"
                                " and (filial=:filial)"));
    // Each line counts for what is still outstanding: qtde 10 with qtbaixa 4 adds 6. The total
    // carries the name qtres, as in the query above, so both can be read the same way. When no
    // line matches, the sum is null and not zero; this holds for the other sums in this group too.
    QtPed.setSql(QStringLiteral("select sum(qtde-qtbaixa) as qtres from orc"
                                " where (nbook=:nbook) and (baixa='R') and (filial=:filial)"));
    // The test on env needs the header row, hence the join to ctrped. The branch is also taken
    // from the header here, whereas PedZero reads it from the line itself.
    PedAberto.setSql(QStringLiteral("select sum(qtde) as qtde  "
                                    " from pedfor inner join ctrped on pedfor.nped=ctrped.nped"
                                    " where (ctrped.env is null) and (nbook=:nbook) and (ctrped.filial=:filial)"));
    // Lines with order number 0 are summed without the join, so they count whether or not ctrped
    // has a row with that number.
    PedZero.setSql(QStringLiteral("select sum(qtde) as qtde  from pedfor"
                                  " where (nped=0) and (nbook=:nbook) and (filial=:filial)"));
    // The comparison is strict, so an order authorised at exactly the given moment is left out,
    // and so is one with no authorisation date, since a null never compares as smaller.
    ChQtAnt.setSql(QStringLiteral("select sum(qtde-qtbaixa) as qt from orc inner join ctrped on orc.nped=ctrped.nped"
                                  " where (dtautoriza<:dtautoriza)"));

    // Monthly sales of one product in one branch after the year :ANOLIM.
    const db::Dialect& d = c.dialect();
    // The month and year expressions come from the connection's dialect because databases write
    // them differently. The year expression is repeated in the condition and the grouping, as a
    // column alias cannot be relied on there. With ANOLIM 2020 the rows start at 2021. Ordering by
    // columns 1 and 2 sorts by month first, so January 2021 and January 2022 come before February
    // 2021.
    HistLv.setSql(QStringLiteral("select %1 as mes,%2 as ano,sum(movcli.qtde) as qtde"
                                 " from ctr inner join movcli on ctr.nped=movcli.nped"
                                 " where (movcli.nbook=:nbook) and (ctr.filial=:filial) and (%2>:ANOLIM)"
                                 " and ((ctr.op in ('2','I','L','N')) or (ctr.bx in ('2','I','L','N')))"
                                 " group by %1,%2 order by 1,2")
                      .arg(d.monthOf(QStringLiteral("ctr.dtped")), d.yearOf(QStringLiteral("ctr.dtped"))));

    // Payment and receivables work tables.
    AxPgto.setSql(QStringLiteral("select * from axpgto"));
    AxRec.setSql(QStringLiteral("select * from axrec order by dtvencto"));
    AxRec.setFilter(QStringLiteral("grupo<3"));
    // AxBol reads the same work table as AxRec, with its own order, filter and cursor. Moving in
    // one does not move the other, but both see the rows stored in axrec.
    AxBol.setSql(QStringLiteral("select * from axrec order by nped"));
    AxBol.setFilter(QStringLiteral("tipo='S'"));
    // Takes 'BR' entries with neither settlement nor document number. Null and empty text are both
    // accepted as missing, since a column may hold either. The due-date range includes both its
    // end days.
    Bol.setSql(QStringLiteral("select * from movfin where (fpg='BR') and ((baixa is null) or (baixa=''))"
                              " and ((ndocto is null) or (ndocto=''))"
                              " and (dtvencto between :dtinicio and :dtfim)"));
    AxRemBol.setSql(QStringLiteral("select * from axrembol"));
    Conta.setSql(QStringLiteral("select * from conta"));
    // Shows the bank's name by matching NUMBCO with CODIGO in Bco. The names therefore depend on
    // Bco being open, and AbreTabelasAuxiliares opens Bco before Conta.
    Conta.addLookupField(QStringLiteral("NOMEBCO"), T, 40, QStringLiteral("NUMBCO"), &Bco, QStringLiteral("CODIGO"),
                         QStringLiteral("NOME"));
    Cad.setSql(QStringLiteral("select * from fpg"));

    AxLkp.setSql(QStringLiteral("select * from Axlkp"));

    // The supplier database's tables; the connection is given when one is configured.
    PedExt.setSql(QStringLiteral("select * from pedidos"));
    ItPedExt.setSql(QStringLiteral("select * from PEDIDOSITEM"));

    // Both calls must come before anything is created or opened, because the fields and handlers
    // they add have to be in place when the first rows appear.
    defineBuffers();
    defineCalcFields();
}

TDM::~TDM() = default;

// Declares the columns of the in-memory buffers and gives the item buffers their order, filter and
// handlers. It creates no storage; the buffers cannot take rows until createDataSet has run on
// them.
void TDM::defineBuffers()
{
    defineCampos(AuxPed,
                 {{"NBOOK", T, 6},     {"ISBN", T, 13},       {"TITULO", T, 75},     {"PRCUSTO", N},
                  {"PRLISTA", N},      {"PRUNIT", N},         {"DI", T, 1},          {"TPPROD", T, 3},
                  {"ST", T, 1},        {"ORIGEM", T, 1},      {"NREGANT", I},        {"OPANT", T, 1},
                  {"SHORTN", T, 6},    {"USUARIO", T, 10},    {"NREG", I},           {"NPED", I},
                  {"QTDE", I},         {"BASEICMS", N},       {"ALIQICMS", N},       {"BASEICMSST", N},
                  {"ALIQICMSST", N},   {"BASEIPI", N},        {"ALIQIPI", N},        {"DESCONTO", N},
                  {"NINT", I},         {"VICMS", N},          {"VST", N},            {"VIPI", N},
                  {"VFRETE", N},       {"VSEG", N},           {"VOUTRO", N},         {"MVA", N},
                  {"PIS", N},          {"COFINS", N},         {"VPIS", N},           {"VCOFINS", N},
                  {"NCM", T, 8},       {"CST", T, 3},         {"CFOP", T, 4},        {"UN", T, 3},
                  {"FILIAL", T, 3},    {"ORIG", T, 1},        {"CSTIPI", T, 2},      {"CSTPIS", T, 2},
                  {"CSTCOFINS", T, 2}, {"VALOR", N},          {"TPVIATRANSP", I},    {"VAFRMM", N},
                  {"TPINTERMEDIO", I}, {"CNPJ", T, 14},       {"UFTERCEIRO", T, 2},  {"NDRAW", I},
                  {"PRUNITANT", N},    {"STATUS", I},         {"NLINHA", I},         {"QTDE_XML", I},
                  {"CONF", T, 1},      {"REDICMS", N},        {"NF_ANT", I}});
    defineCampos(AuxLista, {{"NBOOK", T, 6}, {"ISBN", T, 13}, {"TITULO", T, 75}, {"PRCUSTO", N},   {"PRLISTA", N},
                            {"PRUNIT", N},   {"DI", T, 1},    {"TPPROD", T, 3},  {"ST", T, 1},     {"ORIGEM", T, 1},
                            {"NREGANT", I},  {"OPANT", T, 1}, {"FILIAL", T, 2},  {"SHORTN", T, 6}, {"USUARIO", T, 10},
                            {"NCM", T, 8},   {"CFOP", T, 4},  {"CST", T, 3},     {"UN", T, 3},     {"NREG", I},
                            {"NPED", I},     {"QTDE", I},     {"NINT", I},       {"ORIG", T, 1}});
    // In AuxPed the amount is a stored column that has to be written. Here the amount and the
    // discount are derived from QTDE, PRUNIT and PRLISTA by the handler below, so code changes
    // those three and does not write the results.
    AuxLista.addCalcField(QStringLiteral("DESCTO"), N);
    AuxLista.addCalcField(QStringLiteral("VALOR"), N);
    AuxLista.addCalcField(QStringLiteral("NF_ANT"), I); // declared for the readers, never filled
    // This buffer shares the order, filter and close handler set below, but it gets no numbering
    // handlers. Code that adds rows has to fill NINT itself, or the rows have no defined order
    // among them.
    defineCampos(AUXPEDFF, {{"PRLISTA", N},   {"PRUNIT", N},     {"NREG", I},       {"NBOOK", T, 6},
                            {"ISBN", T, 13},  {"TITULO", T, 75}, {"NREGANT", I},    {"SHORTN", T, 6},
                            {"QTDE", I},      {"QTSEP", I},    {"ST", T, 1},      {"NINT", I},       {"NPED", I},
                            {"PRCUSTO", N},   {"DI", T, 1},      {"TPPROD", T, 3},  {"ORIGEM", T, 1},
                            {"OPANT", T, 1},  {"FILIAL", T, 2},  {"USUARIO", T, 10}, {"QTBAIXA", I},
                            {"DESCONTO", N},  {"VLVENDA", N},    {"NF_ANT", I}});
    // The header buffer has none of the item buffers' rules: no index, no filter on deleted rows
    // and no clean-up on closing.
    defineCampos(AuxCtr,
                 {{"NPED", I},           {"OP", T, 1},          {"DTPED", FieldType::Date},
                  {"USUARIO", T, 10},    {"CLIFORN", T, 8},     {"TIPO", T, 1},
                  {"HORA", T, 5},        {"VLPED", N},          {"FPG", T, 2},
                  {"PARC", I},           {"SERIE", T, 3},       {"CAIXA", T, 2},
                  {"ES", T, 1},          {"VENDEDOR", T, 10},   {"VLIPI", N},
                  {"TRANSP", T, 5},      {"FRETECTA", T, 1},    {"QTCOMPL", I},
                  {"ESPECIE", T, 10},    {"PESO", T, 10},       {"PLIQ", T, 10},
                  {"INSTITUICAO", T, 6}, {"COMISSAO", N},       {"OBSNF", FieldType::Memo},
                  {"CGR", T, 6},         {"DT_DOCTO", FieldType::DateTime}, {"FILIAL", T, 3},
                  {"NSITE", I},          {"RASTREAMENTO", T, 13}, {"VLFRETE", N},
                  {"ENTREGA", I},        {"TPNF", T, 2},        {"Narq", I},
                  {"BASEICMS", N},       {"VLICMS", N},         {"BASEICMSST", N},
                  {"VLICMSST", N},       {"BASEIPI", N},        {"VLACESS", N},
                  {"VLSEG", N},          {"CPFCNPJ", T, 18},    {"PIS", N},
                  {"COFINS", N},         {"VPIS", N},           {"VCOFINS", N},
                  {"QTDE", I},           {"TOTALLISTA", N},     {"TOTALDESC", N},
                  {"TOTALNF", N},        {"BX", T, 1},          {"OBS", FieldType::Memo},
                  {"ALUNO", I},          {"DTAUTORIZA", FieldType::DateTime}, {"NDOCTO", T, 16},
                  {"TRAVAPR", FieldType::Boolean}, {"USAUTORIZA", T, 10}, {"NPEDCLI", T, 20},
                  {"ENV", T, 1},         {"TOTALLIQ", N},       {"TOTALOUTROS", N},
                  {"TOTALPROD", N},      {"UF", T, 2},          {"COMPL", T, 4},
                  {"VLOUTROS", N},       {"NF", I}});

    // Open items of earlier operations, filled from the header queries.
    constexpr FieldType DT = FieldType::DateTime;
    defineCampos(AxExame, {{"dtped", DT},       {"nbook", T, 6},   {"prunit", N},     {"title", T, 75},
                           {"author", T, 20},   {"edition", T, 4}, {"ano", T, 4},     {"di", T, 1},
                           {"sellpr", N},       {"tpprod", T, 3},  {"prcusto", N},    {"isbn1", T, 13},
                           {"op", T, 1},        {"vendedor", T, 10}, {"moeda", T, 3}, {"prlista", N},
                           {"list", N},         {"publisher", T, 6}, {"filial", T, 3}, {"qtde", I},
                           {"disp", I},         {"shortn", T, 6},  {"NPED", I},       {"nreg", I},
                           {"NF", I}});
    defineCampos(AxReserva, {{"dtped", DT},      {"nbook", T, 6},   {"prunit", N},     {"qtde", I},
                             {"author", T, 20},  {"title", T, 75},  {"edition", T, 4}, {"ano", T, 4},
                             {"di", T, 1},       {"sellpr", N},     {"tpprod", T, 3},  {"prcusto", N},
                             {"isbn1", T, 13},   {"op", T, 1},      {"moeda", T, 3},   {"list", N},
                             {"prlista", N},     {"publisher", T, 6}, {"disp", I},     {"filial", T, 3},
                             {"shortn", T, 6},   {"travapr", FieldType::Boolean}, {"NPED", I}, {"nreg", I}});
    // Both conditions must hold: a reservation of 3 copies with none available is filtered out,
    // and so is one whose quantity has come down to 0.
    AxReserva.setFilter(QStringLiteral("(qtde>0) and (disp>0)"));
    defineCampos(AxDevFF, {{"dtped", DT},       {"nbook", T, 6},   {"prunit", N},     {"author", T, 20},
                           {"title", T, 75},    {"edition", T, 4}, {"ano", T, 4},     {"di", T, 1},
                           {"sellpr", N},       {"tpprod", T, 3},  {"prcusto", N},    {"isbn1", T, 13},
                           {"op", T, 1},        {"moeda", T, 3},   {"prlista", N},    {"list", N},
                           {"publisher", T, 6}, {"filial", T, 3},  {"qtde", I},       {"disp", I},
                           {"shortn", T, 6},    {"vlvenda", N},    {"Desconto", N},   {"nped", I},
                           {"nreg", I},         {"NF", I}});
    defineCampos(AxMovFil, {{"dtped", DT},      {"op", T, 1},      {"nbook", T, 6},   {"qtde", I},
                            {"prunit", N},      {"isbn1", T, 13},  {"author", T, 20}, {"title", T, 75},
                            {"edition", T, 4},  {"ano", T, 4},     {"di", T, 1},      {"sellpr", N},
                            {"tpprod", T, 3},   {"prcusto", N},    {"shortn", T, 6},  {"NPED", I},
                            {"nreg", I},        {"NF", I}});

    // The item buffers list their rows in item order and hide the rows marked deleted
    // while filtering is on.
    for (db::MemDataSet* ds : {&AuxPed, &AuxLista, &AUXPEDFF}) {
        // Rows follow their item number, not the order in which they were posted, so a row added
        // with a lower NINT appears earlier in the list.
        ds->setIndexFieldNames(QStringLiteral("NINT"));
        ds->setFilter(QStringLiteral("ST<>'E'"));
        // The handler runs before the close, while the current row can still be reached.
        ds->beforeClose = descartaAoFechar;
    }

    // Item numbers: each insertion takes the next number of the run, and a row
    // posted without one gets it.
    AuxPed.beforeInsert = [this](DataSet&) { ++vNint; };
    // Only a row whose number is 0 takes the counter's value, so editing an existing item keeps
    // its number. With vNint at 4, an insertion raises it to 5 and the post writes 5. If that
    // insertion is cancelled the 5 is not reused and the next item becomes 6; gaps are normal and
    // numbers must not be read as a count of items.
    AuxPed.beforePost = [this](DataSet& ds) {
        if (ds[QStringLiteral("NINT")].asInteger() == 0)
            ds[QStringLiteral("NINT")] = vNint;
    };
    // AuxLista counts on its own, so inserting here does not disturb the numbers being given in
    // AuxPed.
    AuxLista.beforeInsert = [this](DataSet&) { ++vListaNint; };
    // Besides numbering, each post rewrites ORIG from the sign of the quantity, overriding any
    // value set by the caller. QTDE 2 gives "K" and -1 gives "N"; 0 also falls on the "N" side.
    AuxLista.beforePost = [this](DataSet& ds) {
        if (ds[QStringLiteral("NINT")].asInteger() == 0)
            ds[QStringLiteral("NINT")] = vListaNint;
        // "K" a copy the customer takes, "N" one given back.
        ds[QStringLiteral("ORIG")] = ds[QStringLiteral("QTDE")].asInteger() > 0 ? "K" : "N";
    };
    AuxLista.onCalcFields = [](DataSet& ds) {
        const double prLista = ds[QStringLiteral("PRLISTA")].asFloat();
        // Without a positive list price the discount would divide by zero or mean nothing, so both
        // results become 0. The amount is then 0 as well, even if the row has a unit price.
        if (prLista <= 0) {
            ds[QStringLiteral("VALOR")] = 0.0;
            ds[QStringLiteral("DESCTO")] = 0.0;
            return;
        }
        const double prUnit = ds[QStringLiteral("PRUNIT")].asFloat();
        // The amount is shown without sign: a return of -2 copies at 30.00 gives 60.00. Code that
        // totals returns against sales must take the sign from QTDE.
        ds[QStringLiteral("VALOR")] = std::fabs(ds[QStringLiteral("QTDE")].asInteger() * prUnit);
        // A list price of 100 and a unit price of 80 give 20 percent. A unit price above the list
        // price gives a negative figure: 120 against 100 yields -20.
        ds[QStringLiteral("DESCTO")] = (1.0 - prUnit / prLista) * 100.0;
    };
}

// Looks in the cache first and queries only for a code not yet read. Editoras moves only on such a
// miss, so after a hit it may stand on a different publisher; use the returned pair and not the
// dataset.
std::pair<QString, QString> TDM::editoraCurta(const QString& codigo)
{
    auto it = editorasLidas_.constFind(codigo);
    if (it == editorasLidas_.constEnd()) {
        std::pair<QString, QString> lida;
        if (abreEditora(codigo))
            lida = {Editoras[QStringLiteral("shortn")].asString(), Editoras[QStringLiteral("status")].asString()};
        // The pair is stored even when it is empty, so an unknown or ambiguous code costs one
        // query and not one for each row that carries it.
        it = editorasLidas_.insert(codigo, lida);
    }
    // The result is returned by value, so it stays valid when the cache is cleared by the next
    // opening of PesqLv or LvEst.
    return *it;
}

// Replaces the statement, binding and position of the shared Editoras, and leaves it open whatever
// the answer.
bool TDM::abreEditora(const QString& codigo)
{
    return abreUnico(Editoras, QStringLiteral("select codigo,shortn,status from editoras where codigo=:codigo"),
                     QStringLiteral("codigo"), codigo);
}

// The query passed in loses its former statement and rows and is left open on this lookup. Callers
// choose which shared query to give up for it.
QString TDM::nomeCliforn(db::Query& q, const QString& codigo, const QString& tipo)
{
    q.close();
    q.setSql(QStringLiteral("select * from cliforn where (codigo=:codigo) and (tipo=:tipo)"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.setParam(QStringLiteral("tipo"), tipo);
    q.open();
    // Two rows with the same code and kind give an empty name, just as no row does, so that no
    // arbitrary one of them is shown.
    return q.recordCount() == 1 ? q[QStringLiteral("nome")].asString() : QString();
}

// Turns a price in another currency into reais with the rate in Moedas. A code beginning with R,
// in either case, counts as reais and is returned before the table is touched.
double TDM::converteMoeda(const QString& moeda, double valor)
{
    // Reais need no rate; a code the table lacks leaves the value as it is.
    if (moeda.isEmpty() || moeda.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        return valor;
    // Calculated fields can ask for a rate before the common lookups are open. Once open, the
    // table is not refreshed here, so a changed rate takes effect after Moedas is reopened.
    if (!Moedas.active())
        Moedas.open();
    const QVariant taxa = Moedas.lookup(QStringLiteral("CODIGO"), {moeda}, QStringLiteral("VALOR"));
    // A price of 10 at a rate of 5.2 gives 52. A missing or blank rate returns 10 unchanged, so
    // the result does not tell whether a conversion took place.
    return Field::isBlank(taxa) ? valor : valor * Field::toDouble(taxa);
}

// Adds the calculated columns and the handlers that fill them. Most handlers capture this module,
// so the datasets must not outlive it; as members they do not, and the class cannot be copied.
void TDM::defineCalcFields()
{
    LpEst.addCalcField(QStringLiteral("Valor"), N);
    // The stock price expressed in reais. A null price becomes 0 and skips the currency lookup.
    LpEst.onCalcFields = [this](DataSet& ds) {
        const Field& sellPr = ds[QStringLiteral("SellPr")];
        ds[QStringLiteral("Valor")] =
            sellPr.isNull() ? 0.0 : converteMoeda(ds[QStringLiteral("moeda")].asString(), sellPr.asFloat());
    };

    // The publisher's short name and status, when the code names exactly one publisher.
    PesqLv.addCalcField(QStringLiteral("shortn"), T, 6);
    PesqLv.addCalcField(QStringLiteral("status"), T, 1);
    // Each publisher is read once while a result set is open, however many of its
    // products the grids paint.
    PesqLv.beforeOpen = [this](DataSet&) { editorasLidas_.clear(); };
    // One cached lookup serves both columns. A part that comes back empty is not assigned, so the
    // column stays unset for an unknown publisher.
    PesqLv.onCalcFields = [this](DataSet& ds) {
        const auto [curto, status] = editoraCurta(ds[QStringLiteral("publisher")].asString());
        if (!curto.isEmpty())
            ds[QStringLiteral("shortn")] = curto;
        if (!status.isEmpty())
            ds[QStringLiteral("status")] = status;
    };
    LvEst.addCalcField(QStringLiteral("status"), T, 1);
    // The cache is common to both searches, so opening this one also discards what PesqLv had
    // read. That costs some repeated queries, and in return a new search sees current publisher
    // data.
    LvEst.beforeOpen = [this](DataSet&) { editorasLidas_.clear(); };
    LvEst.onCalcFields = [this](DataSet& ds) {
        const QString status = editoraCurta(ds[QStringLiteral("publisher")].asString()).second;
        if (!status.isEmpty())
            ds[QStringLiteral("status")] = status;
    };

    CFLV.addCalcField(QStringLiteral("NOME"), T, 60);
    // Reads the product through the shared LV, which is left open on the row last calculated. A
    // screen that is using LV must not expect its product to survive a display of CFLV.
    CFLV.onCalcFields = [this](DataSet& ds) {
        LV.close();
        // Other code may have put a different statement on LV. The text is restored only when the
        // needed parameter is missing, because binding it would otherwise have nothing to match.
        if (!LV.paramNames().contains(QStringLiteral("VNBOOK")))
            LV.setSql(QStringLiteral("select * from livros where (nbook= :vnbook)"));
        LV.setParam(QStringLiteral("vnbook"), ds[QStringLiteral("NBOOK")].asString());
        LV.open();
        // When the product is not found the name stays unset and the row itself is still shown.
        if (LV.isEmpty())
            return;
        QString nome = LV[QStringLiteral("author")].asString() + QStringLiteral(" - ") + LV[QStringLiteral("title")].asString();
        const QString edicao = LV[QStringLiteral("edition")].asString();
        // An edition made only of spaces counts as none. Edition 2 gives "Author - Title 2 ed"; a
        // blank one gives "Author - Title".
        if (!edicao.trimmed().isEmpty())
            nome += QLatin1Char(' ') + edicao + QStringLiteral(" ed");
        ds[QStringLiteral("NOME")] = nome;
    };

    // Supplier names, read on Fornec as the supplier lookup leaves it.
    CFDesc.addCalcField(QStringLiteral("NOME"), T, 70);
    // NOME is assigned in all cases, so a supplier code that is unknown or not unique shows an
    // empty name.
    CFDesc.onCalcFields = [this](DataSet& ds) {
        ds[QStringLiteral("NOME")] = nomeCliforn(Fornec, ds[QStringLiteral("FORNEC")].asString(), QStringLiteral("F"));
    };
    Selos.addCalcField(QStringLiteral("NOME"), T, 70);
    Selos.onCalcFields = [this](DataSet& ds) {
        ds[QStringLiteral("NOME")] = nomeCliforn(Fornec, ds[QStringLiteral("CODIGO")].asString(), QStringLiteral("F"));
    };

    // The school's name, read on Escolas as the school lookup leaves it.
    SERIES.addCalcField(QStringLiteral("ESCOLA"), T, 70);
    // A row without a school code returns before Escolas is touched, so the shared query is
    // disturbed only when there is something to look up.
    SERIES.onCalcFields = [this](DataSet& ds) {
        const QString codigo = ds[QStringLiteral("INSTITUICAO")].asString();
        if (codigo.isEmpty())
            return;
        Escolas.close();
        // The statement set at construction lists the schools and has no code parameter, so it is
        // replaced here. The conditions on kind are kept: the code of a customer who is not a
        // school gives no name.
        Escolas.setSql(QStringLiteral("select * from cliforn where (tipo='C') and (tipo_cli='I') and (codigo=:codigo)"));
        Escolas.setParam(QStringLiteral("codigo"), codigo);
        Escolas.open();
        if (!Escolas.isEmpty())
            ds[QStringLiteral("ESCOLA")] = Escolas[QStringLiteral("NOME")].asString();
    };

    // Commission rows show the name of what they are for, read in the statement of each.
    auto nomeEmTab = [this](DataSet& ds, const QString& chave, const QString& sql) {
        // The helper reads the name with a direct statement on the connection, so unlike the
        // handlers above it moves no shared dataset. An empty code or a blank result leaves NOME
        // unset.
        const QString codigo = ds[chave].asString();
        if (codigo.isEmpty())
            return;
        // The question mark in each statement is filled from this one-item list, so a statement
        // passed to the helper must have exactly one placeholder.
        const QVariant nome = conn_.scalar(sql, {codigo});
        if (!db::Field::isBlank(nome))
            ds[QStringLiteral("NOME")] = nome.toString();
    };
    COMSECAO.addCalcField(QStringLiteral("NOME"), T, 70);
    // The helper is captured by copy because the handler stays on the dataset after
    // defineCalcFields returns; a reference would then point to a local that no longer exists.
    COMSECAO.onCalcFields = [nomeEmTab](DataSet& ds) {
        nomeEmTab(ds, QStringLiteral("SECAO"), QStringLiteral("select nome from secao where codigo=?"));
    };
    ComEd.addCalcField(QStringLiteral("NOME"), T, 70);
    // The publisher's full name comes from its supplier row in cliforn, not from the editoras
    // table that editoraCurta reads.
    ComEd.onCalcFields = [nomeEmTab](DataSet& ds) {
        nomeEmTab(ds, QStringLiteral("EDITORA"),
                  QStringLiteral("select nome from cliforn where (codigo=?) and (tipo='F')"));
    };
    ComProd.addCalcField(QStringLiteral("NOME"), T, 75);
    ComProd.onCalcFields = [nomeEmTab](DataSet& ds) {
        nomeEmTab(ds, QStringLiteral("NBOOK"), QStringLiteral("select title from livros where nbook=?"));
    };
    ComCli.addCalcField(QStringLiteral("NOME"), T, 70);
    ComCli.onCalcFields = [nomeEmTab](DataSet& ds) {
        nomeEmTab(ds, QStringLiteral("CLIENTE"),
                  QStringLiteral("select nome from cliforn where (codigo=?) and (tipo='C')"));
    };

    // Books on exam: the item description (title, author, edition and year) and the
    // unit price.
    LvExame.addCalcField(QStringLiteral("Titulo"), T, 150);
    LvExame.addCalcField(QStringLiteral("Valor"), N);
    // Valor repeats the row's own unit price and applies no currency conversion, unlike the column
    // of the same name in LpEst.
    LvExame.onCalcFields = [](DataSet& ds) {
        const QString titulo = Bib::MontaDescricao(ds[QStringLiteral("Author")].asString(), ds[QStringLiteral("Title")].asString(),
                                                   ds[QStringLiteral("Edition")].asString(), ds[QStringLiteral("ano")].asString());
        ds[QStringLiteral("Titulo")] = titulo;
        ds[QStringLiteral("Valor")] = ds[QStringLiteral("PrUnit")].value();
    };
}

// Throwing from beforeInsert stops the insertion before a row exists. Code that must add rows has
// to clear the handler first and put it back afterwards, also when its own work fails.
void TDM::RecusaInsercao(db::DataSet&)
{
    throw Abort();
}

void TDM::DataVencimento(db::DataSet& ds)
{
    // The server clock object may not exist yet; the workstation's date is then used, and the due
    // date follows that machine's calendar.
    auto& relogio = principal().fDataHoraServidor;
    const QDate hoje = relogio ? relogio->pegaData() : QDate::currentDate();
    // Counts calendar days: 10 March plus 30 gives 9 April. Weekends and the Feriados table are
    // not considered, and any DATA already in the row is overwritten.
    ds[QStringLiteral("DATA")] = hoje.addDays(ds[QStringLiteral("DIAS")].asInteger());
}

void TDM::AbreTabelasAuxiliares()
{
    // The object needs a name to live until the function ends. An unnamed temporary would be
    // destroyed on this line, before the loops run.
    Ampulheta espera;
    // AuxLista is not in this list, so it is still uncreated when this method returns.
    for (db::MemDataSet* ds : {&AuxCtr, &AuxPed, &AUXPEDFF, &AxDevFF, &AxExame, &AxReserva, &AxMovFil})
        ds->createDataSet();
    // The element type is written out because the list mixes tables and queries, from which the
    // compiler could not deduce one pointer type. The order counts for Bco, which must precede
    // Conta, whose bank names look it up. An exception from one opening ends the loop and leaves
    // the later datasets closed.
    for (DataSet* ds : std::initializer_list<DataSet*>{&US, &ESPEC, &Vendedor, &Status, &Bco, &Conta, &FPG, &TRANSP,
                                                       &AxPgto, &Moedas, &Feriados, &OP, &SetupECF, &SETUPNF,
                                                       &TabICMS, &Filial, &ZFM, &PAISES, &Selos, &Conserv})
        ds->open();
}

} // namespace nvx::core
