/*
 * Searches sales, purchases or quotes and starts a change of payment form on the chosen one. The
 * criteria become an SQL condition with named values, which abreLista completes and opens in
 * AxCtr, the dataset behind the grid. Confirming reads the current row, reopens AxCtr with all the
 * rows of the same operation, runs the checks that may refuse the change, and passes an
 * EntregaAltFpg to the payment dialog. The radio group, vTipo and vPedOrc have to agree, because
 * the queries follow the first and the name lookup follows the second.
 */
#include "receivables/tfrmaltpgrec.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_nomes.h"
#include "core/bib/bib_numeronf.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"
#include "receivables/telacobranca.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QSqlQuery>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace nvx::receivables {

using core::DM;

namespace {

// Both queries give the same column names, so the grid, the calculated fields and operacaoDaLinha
// work on either; a quote gets constants such as nf 0 and an empty serie. The left join keeps
// orders that have no nfiscal row. Each text ends in "where ", so the condition added to it must
// not be empty.
const char* const kColunasCtr =
    "select distinct c.dtped, c.nped, c.nf, c.serie, c.tpnf, c.fpg, c.vlped, c.op, c.bx, c.cliforn, n.statusnf, c.aluno, "
    "c.nsite, '' as ndocto, c.vendedor, c.cgr, c.caixa from ctr c left join nfiscal n on n.nped=c.nped where ";
const char* const kColunasOrc =
    "select c.dtped, c.nped, 0 as nf, '' as serie, '' as tpnf, c.fpg, c.vlped, c.op, '' as bx, c.cliforn, 0 as statusnf, "
    "c.aluno, c.nsite, c.ndocto, c.vendedor, '' as cgr, '1' as caixa from ctrped c where ";

QString texto(db::DataSet& d, const char* campo)
{
    return d[QString::fromLatin1(campo)].asString().trimmed();
}

} // namespace

TFrmAltPgRec::TFrmAltPgRec(QWidget* parent) : core::TFrmPerg(parent), AxCtr(&DM->connection())
{
    setObjectName(QStringLiteral("FrmAltPgRec"));
    setWindowTitle(u8("Alteração de Recebimento/Pagamento"));
    setMinimumSize(960, 560);
    auto* v = new QVBoxLayout;
    auto* g = new QGridLayout;
    OD = new core::GrupoRadio(this, "OD", "", {"Vendas", "Compras", "Orçamentos"}, 0);
    g->addWidget(OD, 0, 0, 2, 1);
    Ped = CampoCriterio(g, new QLineEdit(this), "Ped", "Pedido", 1);
    NF = CampoCriterio(g, new QLineEdit(this), "NF", "NFiscal", 2);
    // CampoCriterio returns the field, not its caption, so the caption is fetched from row 0 of
    // the same grid column. Moving NF or DBCF to another column means changing these positions
    // too.
    LblNF = qobject_cast<QLabel*>(g->itemAtPosition(0, 2)->widget());
    DBCF = CampoCriterio(g, new QLineEdit(this), "DBCF", "Cliente", 3);
    DBCF->setToolTip(u8("Digite o código do cliente"));
    LblParte = qobject_cast<QLabel*>(g->itemAtPosition(0, 3)->widget());
    BtnCF = CampoCriterio(g, core::CriaBotao(this, "BtnCF", "&C", 0, "Selecione o cliente"), "BtnCF", "", 4);
    BtnCF->setAutoDefault(false);
    LblCF = CampoCriterio(g, core::CriaRotulo(this, "LblCF", "Todos os clientes"), "LblCF", "", 5);
    LblCF->setMinimumWidth(220);
    auto* g2 = new QGridLayout;
    dtInicio = CampoCriterio(g2, new QLineEdit(this), "dtInicio", "Período", 0);
    dtFim = CampoCriterio(g2, new QLineEdit(this), "dtFim", "a", 1);
    BtnFiltrar = CampoCriterio(g2, core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5), "BtnFiltrar", "", 2);
    BtnLimpar = CampoCriterio(g2, core::CriaBotao(this, "BtnLimpar", "&Limpar", 10), "BtnLimpar", "", 3);
    g2->setColumnStretch(4, 1);
    BtnFiltrar->setAutoDefault(false);
    BtnLimpar->setAutoDefault(false);
    v->addLayout(g);
    v->addLayout(g2);

    AxCtr.addCalcField(QStringLiteral("Nome"), db::FieldType::String, 70);
    AxCtr.addCalcField(QStringLiteral("NOP"), db::FieldType::String, 20);
    // Runs per row and depends on vTipo as it stands at that moment: the name is looked up by code
    // and type together, so vTipo must be set before the list opens.
    AxCtr.onCalcFields = [this](db::DataSet& d) {
        d[QStringLiteral("NOP")].setValue(Bib::NomeOperacao(texto(d, "OP"), texto(d, "BX"), texto(d, "FPG"),
                                                            d[QStringLiteral("STATUSNF")].asInteger()));
        db::Connection& c = DM->connection();
        const QString parte = texto(d, "CLIFORN");
        QString nome = c.scalar(QStringLiteral("select nome from cliforn where codigo=? and tipo=?"), {parte, vTipo})
                           .toString()
                           .trimmed();
        const int aluno = d[QStringLiteral("ALUNO")].asInteger();
        if (aluno > 0) {
            // The student is shown only when exactly one record matches: "Escola Alfa" with one
            // match "Ana", serie "5B", becomes "Escola Alfa / Ana / 5B". With no match or several,
            // the name stays as it was.
            QSqlQuery& q = c.select(QStringLiteral("select nome, serie from alunos where codigo=? and nreg=?"), {parte, aluno});
            QStringList achados;
            while (q.next())
                achados << q.value(0).toString().trimmed() + QStringLiteral(" / ") + q.value(1).toString().trimmed();
            q.finish();
            if (achados.size() == 1)
                nome += QStringLiteral(" / ") + achados.first();
        }
        // The cut at 70 matches the size declared for the calculated field.
        d[QStringLiteral("Nome")].setValue(nome.left(70));
    };
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new db::DataSetModel(&AxCtr, Grid);
    // ODClick hides and resizes columns by position, so a change of order here must be carried
    // over to the indexes used there.
    modelo->setColumns({QStringLiteral("DTPED"), QStringLiteral("Nome"), QStringLiteral("NPED"), QStringLiteral("TPNF"),
                        QStringLiteral("NF"), QStringLiteral("SERIE"), QStringLiteral("NOP"), QStringLiteral("FPG"),
                        QStringLiteral("VLPED")},
                       {QStringLiteral("Data"), QStringLiteral("Nome"), QStringLiteral("Pedido"), QStringLiteral("Tp"),
                        QStringLiteral("NFiscal"), QStringLiteral("S"), u8("Operação"), QStringLiteral("Pg"),
                        QStringLiteral("Valor")});
    Grid->setModel(modelo);
    Grid->setColumnWidth(1, 266);
    v->addWidget(Grid, 1);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, v, 1);

    BtnOK->setText(QStringLiteral("&Alterar"));
    BtnOK->setToolTip(QStringLiteral("Altera a forma de Pagto/Recebimento"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    for (QLineEdit* e : {Ped, NF})
        connect(e, &QLineEdit::returnPressed, this, [this] { core::Protegido([this] { BtnFiltrarClick(); }); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { DBCFChange(); }); });
    connect(OD->grupo(), &QButtonGroup::idClicked, this, [this] { core::Protegido([this] { ODClick(); }); });
    // Grid rows count from 0 and dataset records from 1, so clicking row 0 selects record 1.
    // BtnOKClick works on the dataset's current record, not on the grid selection, which is why
    // the click has to move it.
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && AxCtr.active())
            AxCtr.setRecNo(i.row() + 1);
    });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        core::Protegido([this, i] {
            if (i.isValid() && AxCtr.active())
                AxCtr.setRecNo(i.row() + 1);
            BtnOKClick();
        });
    });
    core::LISTA_IMAGENS(this);
}

TFrmAltPgRec::~TFrmAltPgRec() = default;

TipoOperacao TFrmAltPgRec::tipo() const
{
    // The cast relies on the radio captions being in the same order as the values of TipoOperacao;
    // reordering one without the other would run the wrong query.
    return static_cast<TipoOperacao>(OD->currentIndex());
}

void TFrmAltPgRec::periodoPadrao()
{
    // The date comes from the server clock, not the workstation's. On 10/05/2024 the range reads
    // 03/05/2024 to 10/05/2024, eight days in all, since the filter includes both ends.
    const QDate hoje = core::agoraServidor().date();
    dtInicio->setText(hoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    dtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

void TFrmAltPgRec::FormShow()
{
    // These values match radio index 0, "Vendas", which the constructor selects.
    vPedOrc = QStringLiteral("nped");
    vTipo = QStringLiteral("C");
    periodoPadrao();
}

void TFrmAltPgRec::ODClick()
{
    const bool compras = tipo() == TipoOperacao::Compras;
    const bool orcamentos = tipo() == TipoOperacao::Orcamentos;
    LblParte->setText(compras ? QStringLiteral("Fornec") : QStringLiteral("Cliente"));
    BtnCF->setText(compras ? QStringLiteral("&F") : QStringLiteral("&C"));
    LblCF->setText(compras ? QStringLiteral("Todos os fornecedores") : QStringLiteral("Todos os clientes"));
    DBCF->setToolTip(compras ? u8("Digite o código do fornecedor") : u8("Digite o código do cliente"));
    BtnCF->setToolTip(compras ? QStringLiteral("Selecione o fornecedor") : QStringLiteral("Selecione o cliente"));
    vTipo = compras ? QStringLiteral("F") : QStringLiteral("C");
    vPedOrc = orcamentos ? QStringLiteral("norc") : QStringLiteral("nped");
    // The open rows belong to the previous choice, and operacaoDaLinha would label them with the
    // new type, so the list is closed.
    AxCtr.close();
    NF->setVisible(!orcamentos);
    LblNF->setVisible(!orcamentos);
    // Columns 3 to 6 are TPNF, NF, SERIE and NOP, which are not shown for quotes; the name column
    // takes up part of the freed width.
    for (int coluna : {3, 4, 5, 6})
        Grid->setColumnHidden(coluna, orcamentos);
    Grid->setColumnWidth(1, orcamentos ? 410 : 266);
    DBCF->clear();
}

void TFrmAltPgRec::BtnCFClick()
{
    // The type is read from the caption that ODClick writes, so both places must keep the exact
    // text "Fornec".
    const bool fornecedor = LblParte->text() == QLatin1String("Fornec");
    const QVariantMap r = core::escolheEmTela(
        {fornecedor ? QStringLiteral("TFrmForn") : QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}},
        this, QStringLiteral("BtnCFClick"));
    if (r.isEmpty())
        return;
    // Setting the code fires DBCFChange, which rewrites or blanks LblCF. The chosen name is
    // therefore written afterwards, and stays even when the code has fewer than six characters.
    DBCF->setText(r.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(r.value(QStringLiteral("NOME")).toString());
}

void TFrmAltPgRec::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    // No lookup runs until six characters are typed: "00010" only blanks the name, "000100"
    // searches. A match is read from the shared DM->CF, which AbreCliforn opens.
    if (codigo.size() >= 6 && Bib::AbreCliforn(vTipo, codigo))
        LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
    else
        LblCF->clear();
}

void TFrmAltPgRec::BtnLimparClick()
{
    Ped->clear();
    NF->clear();
    DBCF->clear();
    OD->setCurrentIndex(0);
    // Comes after DBCF->clear(), because clearing a filled field fires DBCFChange and that would
    // blank this text.
    LblCF->setText(QStringLiteral("Todos os clientes"));
    vTipo = QStringLiteral("C");
    vPedOrc = QStringLiteral("nped");
    periodoPadrao();
    AxCtr.close();
}

// Completes and opens the list for both the search and the confirmation. `condicao` is pasted into
// the SQL as it is, so user input must travel in `valores`, whose keys are the parameter names
// without the colon. The branch is added here, so no caller can list another one's rows.
void TFrmAltPgRec::abreLista(const QString& condicao, const QVariantMap& valores)
{
    const bool orc = tipo() == TipoOperacao::Orcamentos;
    QString sql = QLatin1String(orc ? kColunasOrc : kColunasCtr) + condicao;
    // Left out for quotes, whose query supplies bx only as a constant.
    if (!orc)
        sql += QStringLiteral(" and c.op<>'0' and coalesce(c.bx,'')<>'0'");
    // Each type has its own set of operation codes, with purchases as the final case. Rows with a
    // null or blank fpg are dropped as well.
    const char* ops = tipo() == TipoOperacao::Vendas ? "('2','I','L','N')" : orc ? "('O')" : "('6','M')";
    sql += QStringLiteral(" and c.op in %1 and c.fpg is not null and trim(c.fpg)<>'' and c.filial=:filial order by c.nped")
               .arg(QLatin1String(ops));
    AxCtr.close();
    AxCtr.setSql(sql);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        AxCtr.setParam(it.key(), it.value());
    AxCtr.setParam(QStringLiteral("filial"), core::principal().vFilial);
    AxCtr.open();
}

// The criteria are ranked, not combined: a numeric order number wins, then a valid invoice number,
// and only then do the period and the client count. With "1523" in Ped, the dates and DBCF are
// ignored. Text in Ped that is not a number falls through to the next criterion.
void TFrmAltPgRec::BtnFiltrarClick()
{
    QVariantMap v;
    QString condicao;
    const QString ped = Ped->text().trimmed();
    bool ok = false;
    const int numero = ped.toInt(&ok);
    if (!ped.isEmpty() && ok) {
        condicao = QStringLiteral("c.nped=:numero");
        v[QStringLiteral("numero")] = numero;
    } else if (tipo() != TipoOperacao::Orcamentos && Bib::ValidaNumeroNF(NF->text())) {
        condicao = QStringLiteral("c.nf=:nf");
        v[QStringLiteral("nf")] = NF->text().trimmed().toInt();
    } else {
        QDate inicio, fim;
        // Invalid dates end the search with the previous list untouched. As the check has passed,
        // the results of the two conversions below are not tested.
        if (!DatasValidas(dtInicio, dtFim))
            return;
        Bib::TentaConverteData(dtInicio->text(), &inicio);
        Bib::TentaConverteData(dtFim->text(), &fim);
        // The end is exclusive and one day later, so the whole last day counts whatever its time:
        // 03/05 to 10/05 becomes from 03/05 00:00 up to, but not including, 11/05 00:00.
        condicao = QStringLiteral("c.dtped>=:inicio and c.dtped<:fim");
        v[QStringLiteral("inicio")] = QDateTime(inicio, QTime(0, 0));
        v[QStringLiteral("fim")] = QDateTime(fim.addDays(1), QTime(0, 0));
        if (!DBCF->text().trimmed().isEmpty()) {
            condicao += QStringLiteral(" and c.cliforn=:cliforn");
            v[QStringLiteral("cliforn")] = DBCF->text().trimmed();
        }
    }
    condicao_ = condicao;
    valores_ = v;
    abreLista(condicao, v);
    if (AxCtr.isEmpty())
        ui::warning(u8("Não existem notas/pedidos com estes critérios"));
}

// Describes the operation of the current row but leaves `numeros` for BtnOKClick to fill. It has
// to run before abreLista, which replaces that row.
OperacaoPagamento TFrmAltPgRec::operacaoDaLinha()
{
    OperacaoPagamento op;
    op.tipo = tipo();
    op.cliforn = texto(AxCtr, "CLIFORN");
    op.nf = AxCtr[QStringLiteral("NF")].asInteger();
    op.serie = texto(AxCtr, "SERIE");
    op.tpnf = texto(AxCtr, "TPNF");
    op.filial = core::principal().vFilial;
    if (op.orcamento())
        op.ndoctoOrcamento = texto(AxCtr, "NDOCTO");
    return op;
}

// Goes through a chain of refusals, each leaving before the dialog opens. The row's values are
// copied to locals first, because abreLista closes AxCtr and reopens it with other rows.
void TFrmAltPgRec::BtnOKClick()
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    if (AxCtr[QStringLiteral("NSITE")].asInteger() > 0) {
        ui::warning(u8("Vendas de site devem ser alteradas na rotina Alteração de Pedido de Site"));
        return;
    }
    const QDate dtPedido = AxCtr[QStringLiteral("DTPED")].asDateTime().date();
    if (Bib::ChecaTravaFiscal(dtPedido))
        return;
    OperacaoPagamento op = operacaoDaLinha();
    const QString fpg = texto(AxCtr, "FPG");
    const QString nome = AxCtr[QStringLiteral("Nome")].asString().trimmed();
    const QString vendedor = texto(AxCtr, "VENDEDOR");
    const QString cgr = texto(AxCtr, "CGR");
    const QString nfTexto = op.nf > 0 ? QString::number(op.nf) : QString();
    // The operation's rows: a quote document's quotes, an invoice's orders, or the one.
    QString condicao;
    QVariantMap v;
    v[QStringLiteral("cliforn")] = op.cliforn;
    // A quote without a document number has nf 0, so it skips both group cases and ends up as a
    // single order.
    if (op.orcamento() && !op.ndoctoOrcamento.isEmpty()) {
        condicao = QStringLiteral("c.cliforn=:cliforn and c.ndocto=:ndocto");
        v[QStringLiteral("ndocto")] = op.ndoctoOrcamento;
    } else if (op.nf >= 1) {
        condicao = QStringLiteral("c.cliforn=:cliforn and c.nf=:nf and c.serie=:serie and c.tpnf=:tpnf");
        v[QStringLiteral("nf")] = op.nf;
        v[QStringLiteral("serie")] = op.serie;
        v[QStringLiteral("tpnf")] = op.tpnf;
    } else {
        condicao = QStringLiteral("c.nped=:numero");
        // The condition by number has no :cliforn, so that value is removed before the binding.
        v.clear();
        v[QStringLiteral("numero")] = AxCtr[QStringLiteral("NPED")].asInteger();
    }
    abreLista(condicao, v);
    Currency total;
    QString pedidos;
    // Picking one order of an invoice takes in the others: orders 501 and 502 worth 100,00 and
    // 200,00 give the text "501 502 " and a total of 300,00.
    for (AxCtr.first(); !AxCtr.eof(); AxCtr.next()) {
        op.numeros << AxCtr[QStringLiteral("NPED")].asInteger();
        pedidos += QString::number(op.numeros.last()) + QLatin1Char(' ');
        total += AxCtr[QStringLiteral("VLPED")].asCurrency();
    }
    std::sort(op.numeros.begin(), op.numeros.end());
    // The operation's condition replaces the user's search here, so the reload after the dialog
    // shows only this operation's rows.
    condicao_ = condicao;
    valores_ = v;
    if (op.numeros.isEmpty())
        return;
    const TitulosOperacao t = CarregaTitulos(DM->connection(), op, fpg, DM->AxRec);
    if (t.quantos == 0) {
        QString msg;
        if (op.tipo != TipoOperacao::Vendas) {
            msg = u8("Não foram encontradas movimentações financeiras ligadas a esta operação.");
        } else {
            // A sale without titles may have them under the quote it came from, so the message
            // names that quote. An empty or non-numeric answer converts to 0 and adds nothing.
            const QString orc = Bib::NumeroOrcamentoOrigem(QString::number(op.primeiro()));
            msg = u8("Não foram encontradas movimentações financeiras ligadas a esta venda.");
            if (orc.toInt() > 0)
                msg += u8("\rSelecione o orçamento ") + orc + u8(" para alterar este recebimento.");
        }
        ui::warning(msg);
        return;
    }
    // Cleared on every run so that a closing number from an earlier change is not passed on. It is
    // set again only when the closing is marked closed and an ADMIN user agrees to go on.
    vNFecha = 0;
    if (t.tipoPrimeiro == QLatin1String("C") && t.nfechaPrimeiro > 0
        && DM->connection().scalar(QStringLiteral("select count(*) from ctrcx where nfecha=? and fechado=?"),
                                   {t.nfechaPrimeiro, true}).toInt() > 0) {
        if (!core::DireitoUsuario("ADMIN")) {
            ui::warning(u8("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"));
            return;
        }
        if (!ui::confirm(u8("O Caixa deste pedido já foi fechado. Continuar a operação?"), QStringLiteral("Atenção!")))
            return;
        vNFecha = t.nfechaPrimeiro;
    }
    // Grouped boletos block the change; the message is built from DM->AgrFin.
    if (Bib::AchaAgrFin(nfTexto, op.serie, op.tpnf, op.cliforn, QString::number(op.primeiro()))) {
        ui::error(TextoBoletosAgrupados(DM->connection(), DM->AgrFin), QStringLiteral("Atenção!"));
        return;
    }
    // Only full settlement stops here: with a total of 300,00, a realized 300,00 is refused while
    // 100,00 goes on to the dialog.
    if (total == t.realizado) {
        ui::warning(u8("Todos os valores já foram realizados e não podem ser alterados"));
        return;
    }
    EntregaAltFpg e;
    e.operacao = op;
    e.vNped = op.primeiro();
    e.vNF = nfTexto;
    e.vSerie = op.serie;
    e.vTpNF = op.tpnf;
    e.vPedOrc = vPedOrc;
    e.vCaixa = t.caixa;
    e.vComissao = t.comissao;
    e.vVendedor = vendedor;
    e.vCGR = cgr;
    e.vCtaRec = t.ctaRec;
    e.FormaPgAnt = fpg;
    e.vTipoCF = op.tipo == TipoOperacao::Compras ? QStringLiteral("F") : QStringLiteral("C");
    e.vCF = op.cliforn;
    e.LblNome = nome;
    e.Realizado = t.realizado;
    e.vlfin = t.vlfin;
    // LinhaValor does two jobs: it returns the caption and fills e.Valor through the pointer.
    e.LblValor = LinhaValor(pedidos, total, t.vlfin, t.realizado, &e.Valor);
    e.EdtContaVisivel = op.tipo == TipoOperacao::Compras;
    e.vNFecha = vNFecha;
    e.DtPedido = dtPedido;
    // The dialog's account picker shows the first title's account.
    Bib::EditaAxLkp();
    DM->AxLkp[QStringLiteral("CONTA")] = t.conta;
    // The dialog is reached through a callable that may be empty. Calling it in that state would
    // fail with a less clear error, so this is tested first.
    if (!DialogoAlteracaoPagamento())
        throw std::runtime_error("A alteração de forma de pagamento não está disponível nesta instalação.");
    DialogoAlteracaoPagamento()(e);
    // The dialog's outcome is not examined: the rows are read again either way, so a saved change
    // shows in the grid.
    abreLista(condicao_, valores_);
    // AxRec is shared through DM, so its filter is switched off before other code uses it.
    DM->AxRec.setFiltered(false);
}

} // namespace nvx::receivables
