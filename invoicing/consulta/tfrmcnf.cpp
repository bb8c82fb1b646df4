/*
 * Builds the screen that finds invoices and orders and opens, prints or lists the chosen one. The
 * criteria become a SQL condition with named values; Filtra runs it into AxCtr, which feeds the
 * grid, and keeps condition and values so that the listing can total by operation. The chosen
 * party kind sets the table, the type code and the lookup screen, and the window title adds limits
 * of its own. TFrmCopiaPedido reuses the search to hand back one order's number and query.
 */
#include "invoicing/consulta/tfrmcnf.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_nomes.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/consulta/tfrmrelnf.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/withoutjit.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

using core::DM;

// What each party kind of the radio group sets.
struct TipoParte {
    const char *titulo, *botao, *todos, *tabela, *tipo, *dicaCodigo, *dicaBotao, *tela;
};
// The position in this table is the button number in OD: 0 customer, 1 supplier, 2 branch. The
// totals conditions and listing titles further down are indexed in the same way, so a new kind
// needs an entry in each of them, in the same order.
const TipoParte kTipos[] = {
    {"Cliente", "&C", "Todos os clientes", "movcli", "C", "Digite o código do cliente", "Selecione o cliente",
     "TFrmCliforn"},
    {"Fornec", "&F", "Todos os fornecedores", "movfor", "F", "Digite o código do fornecedor", "Selecione o fornecedor",
     "TFrmForn"},
    {"Filial", "&F", "Todas as filiais", "movfil", "X", "Digite o código da filial", "Selecione a filial", "TFrmFilial"},
};

QDate hojeServidor()
{
    // Falls back on the local date when there is no server clock, so the period can still be
    // filled.
    const auto& relogio = core::principal().fDataHoraServidor;
    return relogio ? relogio->pegaData() : QDate::currentDate();
}

// A value of the condition under the next free name.
QString valorCondicao(QVariantMap& valores, const QVariant& v)
{
    // The map's size before the insertion is the next number: c0, c1, c2 and so on. Names stay
    // unique as long as nothing is removed from the map, and a condition text has to stay together
    // with the map that numbered it.
    const QString nome = QStringLiteral("c%1").arg(valores.size());
    valores.insert(nome, v);
    return QLatin1Char(':') + nome;
}

// A row of radio options named and numbered in order, the first one chosen.
QGroupBox* grupoOpcoes(QWidget* pai, const char* nome, QButtonGroup*& grupo,
                       std::initializer_list<std::pair<const char*, const char*>> opcoes)
{
    auto* caixa = new QGroupBox(pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    grupo = new QButtonGroup(caixa);
    auto* l = new QHBoxLayout(caixa);
    int id = 0;
    for (const auto& [objeto, texto] : opcoes) {
        auto* b = new QRadioButton(u8(texto), caixa);
        b->setObjectName(QString::fromLatin1(objeto));
        b->setChecked(id == 0);
        grupo->addButton(b, id++);
        l->addWidget(b);
    }
    return caixa;
}

} // namespace

TFrmCNF::TFrmCNF(QWidget* parent) : TFrmModFiltro(parent), AxCtr(&DM->connection()), Ctr(&DM->connection()),
      recebiveisNota_(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCNF"));
    setWindowTitle(QStringLiteral("Consulta Nota Fiscal/Pedido"));
    resize(900, 560);
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();

    auto* criterios = new QWidget(this);
    auto* g = new QGridLayout(criterios);
    OD = grupoOpcoes(criterios, "OD", ODGrupo,
                     {{"ODCliente", "Cliente"}, {"ODFornecedor", "Fornecedor"}, {"ODFilial", "Filial"}});
    g->addWidget(OD, 0, 0, 1, 4);

    TitCF = core::CriaRotulo(criterios, "TitCF", "Cliente");
    DBCF = new QLineEdit(criterios);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    core::Maiusculas(DBCF);
    BtnCF = core::CriaBotao(criterios, "BtnCF", "&C", 0, "Selecione o cliente");
    BtnCF->setAutoDefault(false);
    LblCF = core::CriaRotulo(criterios, "LblCF", "Todos os clientes");
    g->addWidget(TitCF, 1, 0);
    g->addWidget(DBCF, 1, 1);
    g->addWidget(BtnCF, 1, 2);
    g->addWidget(LblCF, 1, 3);

    g->addWidget(core::CriaRotulo(criterios, "TitPed", "Pedido"), 2, 0);
    Ped = new QLineEdit(criterios);
    Ped->setObjectName(QStringLiteral("Ped"));
    core::Maiusculas(Ped);
    g->addWidget(Ped, 2, 1);
    g->addWidget(core::CriaRotulo(criterios, "TitNF", "Nota Fiscal"), 2, 2);
    NF = new QLineEdit(criterios);
    NF->setObjectName(QStringLiteral("NF"));
    core::Maiusculas(NF);
    g->addWidget(NF, 2, 3);

    g->addWidget(core::CriaRotulo(criterios, "TitPeriodo", "Período"), 3, 0);
    dtInicio = new QDateEdit(criterios);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(criterios);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    g->addWidget(dtInicio, 3, 1);
    g->addWidget(core::CriaRotulo(criterios, "TitAte", "até"), 3, 2);
    g->addWidget(dtFim, 3, 3);

    Status = grupoOpcoes(criterios, "Status", StatusGrupo,
                         {{"StatusTodos", "Todos"}, {"StatusFaturados", "Com Nota Fiscal"}, {"StatusSemNF", "Sem Nota Fiscal"}});
    g->addWidget(Status, 4, 0, 1, 4);

    BtnFiltrar = core::CriaBotao(criterios, "BtnFiltrar", "&Filtrar", 5, "Filtrar as notas/pedidos");
    BtnLimpar = core::CriaBotao(criterios, "BtnLimpar", "&Limpar", 10, "Limpar os critérios");
    // In a dialog an auto-default button can take Enter as its own click; here Enter in Ped or NF
    // has to start the search.
    for (QPushButton* b : {BtnFiltrar, BtnLimpar})
        b->setAutoDefault(false);
    g->addWidget(BtnFiltrar, 0, 4);
    g->addWidget(BtnLimpar, 1, 4);

    // NOP is not a column of the query but is worked out for each row, so it has to be declared
    // before the grid asks for it.
    AxCtr.addCalcField(QStringLiteral("NOP"), db::FieldType::String, 20);
    AxCtr.onCalcFields = [this](db::DataSet& ds) { AxCtrCalcFields(ds); };
    Ctr.addCalcField(QStringLiteral("NOP"), db::FieldType::String, 20);
    Ctr.onCalcFields = [](db::DataSet& ds) {
        ds[QStringLiteral("NOP")] = Bib::NomeOperacao(ds[QStringLiteral("OP")].asString().trimmed(),
                                                      ds[QStringLiteral("BX")].asString().trimmed(),
                                                      ds[QStringLiteral("FPG")].asString().trimmed(), 0);
    };
    Grid = core::CriaGradeLista(this, &AxCtr,
                                {QStringLiteral("dtped"), QStringLiteral("nome"), QStringLiteral("nped"),
                                 QStringLiteral("tpnf"), QStringLiteral("NF"), QStringLiteral("Serie"),
                                 QStringLiteral("NOP"), QStringLiteral("fpg"), QStringLiteral("vlped")},
                                {QStringLiteral("Data"), QStringLiteral("Nome"), QStringLiteral("Pedido"),
                                 QStringLiteral("Tp"), QStringLiteral("NFiscal"), QStringLiteral("Ser"),
                                 u8("Operação"), QStringLiteral("Pg"), QStringLiteral("Valor")});
    Grid->setToolTip(QStringLiteral("Duplo clique para visualizar"));

    // The cast relies on the base form having a vertical layout. The criteria go in at position 1
    // and the grid at 2, with a stretch that gives it the spare height.
    auto* corpo = static_cast<QVBoxLayout*>(layout());
    corpo->insertWidget(1, criterios);
    corpo->insertWidget(2, Grid, 1);

    BtnLista = core::CriaBotao(Panel1, "BtnLista", "Lis&tagem", 7, "Listagem das notas/pedidos");
    BtnLista->setAutoDefault(false);
    BtnLista->setGeometry(344, 8, 88, 25);
    BtnVis->setToolTip(QStringLiteral("Visualizar a nota/pedido"));
    BtnImp->setToolTip(QStringLiteral("Imprimir a nota/pedido"));

    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnLista, [this] { BtnListaClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    connect(ODGrupo, &QButtonGroup::idClicked, this, [this](int) { ODClick(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { BtnVisClick(Grid); });
    core::AoEnter(Ped, [this] { BtnFiltrarClick(); });
    core::AoEnter(NF, [this] { BtnFiltrarClick(); });
    core::GlifosPendentes(this);
    dtInicio->setDate(hojeServidor().addDays(-7));
    dtFim->setDate(hojeServidor());
}

TFrmCNF::~TFrmCNF() = default;

int TFrmCNF::Tipo() const
{
    // checkedId is -1 when no button is chosen; returning 0 then keeps the result usable as an
    // index into kTipos.
    const int id = ODGrupo->checkedId();
    return id < 0 ? 0 : id;
}

void TFrmCNF::DefineTipo(int item)
{
    if (QAbstractButton* b = ODGrupo->button(item))
        b->setChecked(true);
    // idClicked is emitted for clicks but not for setChecked, so the fields that depend on the
    // kind are brought up to date by this direct call.
    ODClick();
}

void TFrmCNF::showEvent(QShowEvent* event)
{
    TFrmModFiltro::showEvent(event);
    FormShow();
}

void TFrmCNF::FormShow()
{
    // Showing the screen puts the period back to seven days before today up to today, overwriting
    // dates chosen earlier.
    dtInicio->setDate(hojeServidor().addDays(-7));
    dtFim->setDate(hojeServidor());
}

void TFrmCNF::ODClick()
{
    const TipoParte& t = kTipos[Tipo()];
    TitCF->setText(u8(t.titulo));
    BtnCF->setText(u8(t.botao));
    LblCF->setText(u8(t.todos));
    vNomeArq = QString::fromLatin1(t.tabela);
    vTipo = QString::fromLatin1(t.tipo);
    DBCF->setToolTip(u8(t.dicaCodigo));
    BtnCF->setToolTip(u8(t.dicaBotao));
    // Comes last because clearing fires DBCFChange, which reads the new kind. If the field was
    // empty already there is no signal, which is why LblCF is set above as well.
    DBCF->clear();
}

void TFrmCNF::BtnCFClick()
{
    const TipoParte& t = kTipos[Tipo()];
    const QVariantMap escolhido = core::escolheEmTela(
        {QString::fromLatin1(t.tela), {{QString(), QStringLiteral("AbIncluir"), true}}}, this, QStringLiteral("BtnCFClick"));
    const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
    if (codigo.isEmpty())
        return;
    // Setting the code runs DBCFChange, which writes its own text to LblCF; the name from the
    // picking screen must therefore follow it.
    DBCF->setText(codigo);
    LblCF->setText(escolhido.value(QStringLiteral("NOME")).toString().trimmed());
    DBCF->setFocus();
}

void TFrmCNF::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.isEmpty()) {
        LblCF->setText(u8(kTipos[Tipo()].todos));
        return;
    }
    // Customer and supplier codes are looked up from six characters on, so C0000 causes no query
    // and C00001 does; until then the label keeps its text. Branch codes are looked up at any
    // length.
    if (codigo.size() < 6 && vTipo != QLatin1String("X"))
        return;
    LblCF->setText(Bib::AbreCliforn(vTipo, codigo) ? DM->CF[QStringLiteral("NOME")].asString().trimmed() : QString());
}

void TFrmCNF::BtnLimparClick()
{
    Ped->clear();
    NF->clear();
    DefineTipo(0);
    FormShow();
    Ctr.close();
}

// Appends the criteria to condicao and their values to valores, and returns false when nothing can
// match. The order number wins over everything else, then the invoice number; period, party and
// status count when neither of these decides the search. Order 1500 gives "and ctr.nped=:c0" with
// c0 = 1500, so it is found whatever the chosen period.
bool TFrmCNF::CondicaoCriterios(QString& condicao, QVariantMap& valores)
{
    const QString ped = Ped->text().trimmed();
    if (!ped.isEmpty()) {
        // An order number that is not a number matches no order.
        bool ok = false;
        const qint64 n = ped.toLongLong(&ok);
        if (!ok)
            return false;
        condicao += QStringLiteral(" and ctr.nped=") + valorCondicao(valores, n);
        return true;
    }
    // A number that ValidaNumeroNF rejects is passed over and the search goes on with the period.
    if (!NF->text().trimmed().isEmpty() && Bib::ValidaNumeroNF(NF->text().trimmed())) {
        condicao += QStringLiteral(" and ctr.nf=") + valorCondicao(valores, NF->text().trimmed().toLongLong());
        return true;
    }
    // The period covers its last day whatever the time of the operation, and dates
    // bound as dates match rows stored with or without a time.
    condicao += QStringLiteral(" and ctr.dtped>=") + valorCondicao(valores, dtInicio->date())
        + QStringLiteral(" and ctr.dtped<") + valorCondicao(valores, dtFim->date().addDays(1));
    if (!DBCF->text().trimmed().isEmpty())
        condicao += QStringLiteral(" and ctr.cliforn=") + valorCondicao(valores, DBCF->text().trimmed());
    // An order without an invoice may hold null or 0 in nf, so case 2 tests both; case 1 needs no
    // null test, since null > 0 is not true.
    switch (StatusGrupo->checkedId()) {
    case 1: condicao += QStringLiteral(" and ctr.nf>0"); break;
    case 2: condicao += QStringLiteral(" and (ctr.nf is null or ctr.nf=0)"); break;
    default: break;
    }
    return true;
}

void TFrmCNF::CondicaoLegenda(QString& condicao, QVariantMap& valores) const
{
    // The title is compared as text, so changing it changes which rows are found; titles beginning
    // with Consulta or Copia add no limit. The null tests on bx are needed because null <> '0' is
    // not true in SQL and would drop those rows. The substitution case reads nf.nossanf, so a
    // query that takes this condition must join nfiscal under the name nf, as both queries here
    // do.
    const QString legenda = windowTitle();
    if (legenda.startsWith(u8("Substituição")))
        condicao += QStringLiteral(" and ctr.op<>'0' and (ctr.nf is null or ctr.nf=0 or nf.nossanf=")
            + valorCondicao(valores, true) + QLatin1Char(')');
    else if (legenda == u8("Alteração de Pedidos"))
        condicao += QStringLiteral(" and ctr.op in ('7','8','Q') and (ctr.bx is null or ctr.bx<>'0')");
    else if (!legenda.startsWith(QLatin1String("Consulta")) && !legenda.startsWith(QLatin1String("Copia")))
        condicao += QStringLiteral(" and ctr.op<>'0' and (ctr.bx is null or ctr.bx<>'0')");
}

bool TFrmCNF::Filtra()
{
    QString condicao;
    QVariantMap valores;
    const bool pode = CondicaoCriterios(condicao, valores);
    CondicaoLegenda(condicao, valores);
    // A disabled invoice field limits the search to orders without an invoice.
    if (!NF->isEnabled())
        condicao += QStringLiteral(" and (ctr.nf is null or ctr.nf=0)");
    condicao += QStringLiteral(" and ctr.filial=") + valorCondicao(valores, core::principal().vFilial);
    // Saved before the values for the party type and the status are added, because the totals
    // statement has no placeholders for those. If the condition ends at c3, the later values
    // become c4 and c5 and stay out of vParams1.
    vSQL1 = condicao;
    vParams1 = valores;
    // Closed before the early return, so impossible criteria leave no previous result for the view
    // and list buttons to act on.
    AxCtr.close();
    if (!pode)
        return false;
    // One statement: the party by its kind, the document of the order itself and,
    // for a customer invoice recorded under another order of the invoice, its status
    // by the invoice's own match; the items only as an existence test.
    const QString tipo = valorCondicao(valores, vTipo);
    // max makes the subquery give one value even if several invoice rows match. Suppliers and
    // branches take the status straight from the joined row.
    const QString status = vTipo == QLatin1String("C")
        ? QStringLiteral("case when nf.statusnf is null and ctr.nf>0 and ctr.tpnf in ('NE','NC','CE') then"
                         " (select max(x.statusnf) from nfiscal x where x.nf=ctr.nf and x.tpnf=ctr.tpnf"
                         " and x.serie=ctr.serie and x.cliforn=ctr.cliforn and x.tipocf='CL' and x.filial=ctr.filial"
                         " and x.es=ctr.es and x.nossanf=")
            + valorCondicao(valores, true) + QStringLiteral(") else nf.statusnf end")
        : QStringLiteral("nf.statusnf");
    AxCtr.setSql(QStringLiteral("select ctr.dtped, ctr.nped, ctr.nf, ctr.serie, ctr.nsite, ctr.tpnf, ctr.es, ctr.qtcompl,"
                                " ctr.fpg, ctr.vlped, ctr.vloutros, ctr.vlfrete, ctr.vlipi, ctr.vlicmsst, ctr.peso,"
                                " ctr.pliq, ctr.op, ctr.bx, ctr.cliforn, ctr.vendedor, ctr.comissao, cl.nome,"
                                " cl.cgc, cl.cidade, cl.estado, ")
                 + status + QStringLiteral(" as statusnf from ctr left join cliforn cl on (cl.codigo=ctr.cliforn and cl.tipo=")
                 + tipo + QStringLiteral(") left join nfiscal nf on (nf.nped=ctr.nped) where exists (select 1 from ")
                 + vNomeArq + QStringLiteral(" m where m.nped=ctr.nped)") + condicao
                 + QStringLiteral(" order by ctr.nped"));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        AxCtr.setParam(it.key(), it.value());
    // The status lookup makes the server's estimate of a long period large enough for
    // it to compile the statement to machine code first: it runs without.
    db::runWithoutJit(DM->connection(), [this] { AxCtr.open(); });
    return !AxCtr.isEmpty();
}

void TFrmCNF::BtnFiltrarClick()
{
    bool achou;
    {
        core::Ampulheta ampulheta;
        achou = Filtra();
    }
    core::LarguraColunas(Grid);
    if (!achou)
        ui::showMessage(QStringLiteral("Não existem notas/pedidos com estes critérios"));
}

void TFrmCNF::AxCtrCalcFields(db::DataSet& ds)
{
    const QString op = ds[QStringLiteral("OP")].asString().trimmed();
    const QString fpg = ds[QStringLiteral("FPG")].asString().trimmed();
    // Operation 6 with an invoice number and an empty fpg has a fixed name: NF 321 without FPG
    // shows CompraSimb, whatever its status. With a value in fpg it is named like the others.
    if (op == QLatin1String("6") && ds[QStringLiteral("NF")].asInteger() > 0 && fpg.isEmpty()) {
        ds[QStringLiteral("NOP")] = QStringLiteral("CompraSimb");
        return;
    }
    ds[QStringLiteral("NOP")] = Bib::NomeOperacao(op, ds[QStringLiteral("BX")].asString().trimmed(), fpg,
                                                  ds[QStringLiteral("STATUSNF")].asInteger());
}

// Sums the order values per operation under the last filter's condition and returns text lines for
// the report. The bounds in the conditions are exclusive: above '0' and below '5' means 1 to 4.
QStringList TFrmCNF::TotaisPorOperacao()
{
    // The operations of the party kind, compared as one-character texts.
    static const char* const faixas[] = {
        "((ctr.op>'0' and ctr.op<'5') or (ctr.op>'A' and ctr.op<'M'))",
        "((ctr.op>'4' and ctr.op<'9') or ctr.op in ('B','C','G','H','M'))",
        "ctr.op in ('9','A')",
    };
    // Uses the saved condition together with its saved values, since the placeholder names tie
    // them to each other. The party type is bound as tipolista, a name that cannot collide with
    // c0, c1 and so on.
    db::Query totais(&DM->connection());
    totais.setSql(QStringLiteral("select ctr.op, sum(ctr.vlped) as valor from ctr inner join cliforn cl on"
                                 " (cl.codigo=ctr.cliforn and cl.tipo=:tipolista) left join nfiscal nf on (nf.nped=ctr.nped)"
                                 " where ")
                  + QString::fromLatin1(faixas[Tipo()]) + QStringLiteral(" and (ctr.bx is null or ctr.bx<>'0')") + vSQL1
                  + QStringLiteral(" group by ctr.op order by ctr.op"));
    totais.setParam(QStringLiteral("tipolista"), vTipo);
    for (auto it = vParams1.cbegin(); it != vParams1.cend(); ++it)
        totais.setParam(it.key(), it.value());
    totais.open();
    QStringList linhas;
    QString linha;
    int n = 0;
    for (totais.first(); !totais.eof(); totais.next()) {
        const QString op = totais[QStringLiteral("OP")].asString().trimmed();
        linha += Bib::NomeOperacao(op, QString(), op, 0) + QStringLiteral(" :  ")
            + formatMoney(totais[QStringLiteral("VALOR")].asFloat()) + QString(9, QLatin1Char(' '));
        // Five operations go on a line: seven give one line of five and, through the test after
        // the loop, one of two.
        if (++n % 5 == 0) {
            linhas << linha;
            linha.clear();
        }
    }
    if (!linha.isEmpty())
        linhas << linha;
    return linhas;
}

void TFrmCNF::BtnListaClick()
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    static const char* const titulos[] = {"Relação de Notas Fiscais - Clientes", "Relação de Notas Fiscais - Fornecedores",
                                          "Relação de Notas Fiscais - Filiais"};
    TFrmRelNF r(AxCtr, this);
    r.QR.title = windowTitle();
    r.Tit = u8(titulos[Tipo()]);
    {
        core::Ampulheta ampulheta;
        r.TotalOP = TotaisPorOperacao();
    }
    // The report was given AxCtr itself, so the cursor goes to the first row before the preview,
    // wherever the user had left it.
    AxCtr.first();
    MostraListagem(r);
}

void TFrmCNF::MostraListagem(TFrmRelNF& r)
{
    r.QRPreview();
}

void TFrmCNF::BtnVisClick(QObject* Sender)
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    abreOperacao(Sender == BtnImp);
}

TFrmCopiaPedido::TFrmCopiaPedido(QWidget* parent) : TFrmCNF(parent)
{
    setObjectName(QStringLiteral("FrmCopiaPedido"));
    // A title starting with Copia adds no limit in CondicaoLegenda, so the operation does not
    // restrict which orders are offered.
    setWindowTitle(QStringLiteral("Copia Pedido"));
    BtnVis->setText(QStringLiteral("&OK"));
    BtnVis->setToolTip(QStringLiteral("Incluir Pedido"));
    BtnVis->setProperty("Tag", 9);
    BtnImp->hide();
    BtnLista->hide();
    // Hidden while its first option is chosen, so it adds no invoice condition.
    Status->hide();
    Grid->setToolTip(QStringLiteral("Duplo clique ou tecle <ENTER> para selecionar o pedido"));
}

void TFrmCopiaPedido::BtnVisClick(QObject*)
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    // The result is left in NPed and vSQLPed, to be read after mrOk. Order 1500 with table movcli
    // gives SELECT * FROM movcli WHERE NPED = 1500. Without a row the method has returned above
    // and no result is set.
    NPed = AxCtr[QStringLiteral("NPED")].asInteger();
    vSQLPed = QStringLiteral("SELECT * FROM ") + vNomeArq + QStringLiteral(" WHERE NPED = ") + QString::number(NPed);
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
