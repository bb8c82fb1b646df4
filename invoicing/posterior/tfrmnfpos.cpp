/*
 * Lists orders that have no invoice number yet and invoices the marked ones, either together
 * through a details dialog or one document each in a batch. Listar fills the list; BtnVisClick
 * sums the marked rows and their instalments into one EntradaNFPos2 for the dialog, while Lote
 * copies the order numbers and runs emiteNota on them one by one. Both paths hand data on through
 * the shared data sets of DM (Fin, AxRec, AxPgto, AuxPed, CF) and through core::contexto(), so the
 * loading steps must keep their order. In the batch a number is reserved only once the order's
 * data and taxes are ready. A stop request is just the flag parar_, read between orders and while
 * waiting for the service.
 */
#include "invoicing/posterior/tfrmnfpos.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_nomes.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/posterior/bufferparcelas.h"
#include "invoicing/posterior/formaspagamento.h"
#include "invoicing/posterior/gravanfpos.h"
#include "invoicing/posterior/publicacaonfe.h"
#include "invoicing/posterior/tfrmnfpos2.h"
#include "invoicing/tfrmnfe.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/copiaimpostos.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace nvx::invoicing {

namespace {

using core::DM;

// Operation codes handled as sales with instalments in DM->Fin. This is wider than operacaoDoLote,
// which in this class lets only "2" into a batch.
bool vendaDoLote(const QString& op)
{
    return op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L") || op == QLatin1String("N");
}

// Reads the list's current row, so the result depends on where the cursor stands. The trim lets
// callers compare codes without regard to padding.
QString campoLista(core::ListaMarcacao& l, const char* c)
{
    return l.Lista[QString::fromLatin1(c)].asString().trimmed();
}

// Accepts a decimal comma or point: "12,5" and "12.5" both give 12.5. An empty field gives 0, so
// it adds nothing to the totals.
double numeroLista(core::ListaMarcacao& l, const char* c)
{
    bool ok = false;
    const double v = l.Lista[QString::fromLatin1(c)].asString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : 0;
}

// Whether the answer is the service's protocol number: a document issued in
// contingency or off line answers "Autorizada" with a text instead.
bool protocoloDoServico(const QString& motivo, const QString& retorno)
{
    const QString p = retorno.trimmed();
    // The empty test is needed because all_of is true for an empty range: a blank answer would
    // otherwise pass as a protocol.
    return motivo == QLatin1String("Autorizada") && !p.isEmpty()
           && std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// The widgets are children of the form, so Qt deletes them with it. The dates get their values in
// FormShow, not here.
TFrmNFPos::TFrmNFPos(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmNFPos"));
    setWindowTitle(QStringLiteral("Nota Fiscal Posterior"));
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    Ped = new QLineEdit(this);
    Ped->setObjectName(QStringLiteral("Ped"));
    OD = new QComboBox(this);
    OD->setObjectName(QStringLiteral("OD"));
    OD->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Filial")});
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    LblCF = core::CriaRotulo(this, "LblCF", "Cliente:");
    dtInicio = new QDateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtInicio, dtFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "Fil&trar");
    g->addWidget(core::CriaRotulo(this, "LblPed", "Pedido:"), 0, 0);
    g->addWidget(Ped, 0, 1);
    g->addWidget(OD, 0, 2);
    g->addWidget(LblCF, 1, 0);
    g->addWidget(DBCF, 1, 1);
    g->addWidget(core::CriaRotulo(this, "LblPeriodo", "Período:"), 2, 0);
    g->addWidget(dtInicio, 2, 1);
    g->addWidget(dtFim, 2, 2);
    g->addWidget(BtnFiltrar, 2, 3);
    lay->addLayout(g);
    // UM is the constant 1 that Listar selects for each row, and the lambda reads VLPED as the
    // row's amount.
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("IMP"), QStringLiteral("UM"),
                                    [](db::DataSet& d) { return d[QStringLiteral("VLPED")].value().toDouble(); });
    Lista->setColunas({{QStringLiteral("DTPED"), QStringLiteral("Data")},
                       {QStringLiteral("NOME"), QStringLiteral("Nome")},
                       {QStringLiteral("NPED"), QStringLiteral("Pedido"), core::ListaMarcacao::Formato::Inteiro},
                       {QStringLiteral("NOP"), QStringLiteral("Operação")},
                       {QStringLiteral("FPG"), QStringLiteral("Pg")},
                       {QStringLiteral("VLPED"), QStringLiteral("Valor"), core::ListaMarcacao::Formato::Valor},
                       {QStringLiteral("IMP"), QStringLiteral("Imp")}});
    // The label belongs to the list; the form only keeps a pointer to it.
    Qtde = Lista->Qtde;
    lay->addWidget(Lista, 1);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setMaximumHeight(120);
    lay->addWidget(Memo);
    auto* botoes = new QHBoxLayout;
    BtnVis = core::CriaBotao(this, "BtnVis", "&N. Fiscal", 0, "Grava/Imprime NF");
    BtnLista = core::CriaBotao(this, "BtnLista", "&Lote NFe", 0, "Emite as Notas Fiscais selecionadas em Lote");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair");
    for (QPushButton* b : {BtnVis, BtnLista, BtnSair})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    core::AoEnter(Ped, [this] { BtnFiltrarClick(); });
    // The activated signal comes only from a choice by the user, so until then vNomeArq and vTipo
    // hold their customer defaults. It also fires when the same entry is picked again, which
    // clears DBCF.
    connect(OD, &QComboBox::activated, this, [this] { ODClick(); });
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
    connect(BtnLista, &QPushButton::clicked, this, [this] { BtnListaClick(); });
    // "&Sair" turns into "&Parar" during a batch: it stops before the next order.
    connect(BtnSair, &QPushButton::clicked, this, [this] {
        if (emLote_)
            parar_ = true;
        else
            setModalResult(ui::mrCancel);
    });
    resize(760, 560);
}

TFrmNFPos::~TFrmNFPos() = default;

// Proposes the last seven days up to today by the server's clock, whatever the workstation's date:
// opened on the 15th, the period runs from the 8th to the 15th.
void TFrmNFPos::FormShow()
{
    const QDate hoje = core::agoraServidor().date();
    dtInicio->setDate(hoje.addDays(-7));
    dtFim->setDate(hoje);
}

// Keeps the label, the movement table and the party type in step; Listar combines the last two,
// and a mismatch would join orders to the wrong registry. The batch is enabled for customers only,
// because emiteNota works with party type "C" and the table movcli.
void TFrmNFPos::ODClick()
{
    const int i = OD->currentIndex();
    static const char* rotulos[] = {"Cliente:", "Fornecedor:", "Filial:"};
    // A combo box without a selection reports -1; the max turns that into the first label instead
    // of reading before the array.
    LblCF->setText(QString::fromUtf8(rotulos[std::max(0, i)]));
    vNomeArq = i == 1 ? QStringLiteral("movfor") : i == 2 ? QStringLiteral("movfil") : QStringLiteral("movcli");
    vTipo = i == 1 ? QStringLiteral("F") : i == 2 ? QStringLiteral("X") : QStringLiteral("C");
    DBCF->clear();
    BtnLista->setEnabled(i == 0);
}

// Returns SQL text that Listar appends to its where clause, so it must begin with " and". Each
// placeholder in the text needs a value of the same name in params.
QString TFrmNFPos::condicoes(QVariantMap& params) const
{
    QString w;
    const QString ped = Ped->text().trimmed();
    // An order number typed replaces the other filters: period and party are then ignored, so an
    // old order is found without changing the dates.
    if (!ped.isEmpty()) {
        w = QStringLiteral(" and ctr.nped=:ped");
        params.insert(QStringLiteral("ped"), ped.toInt());
    } else {
        w = QStringLiteral(" and ctr.dtped between :inicio and :fim");
        params.insert(QStringLiteral("inicio"), dtInicio->date());
        params.insert(QStringLiteral("fim"), dtFim->date());
        if (!DBCF->text().trimmed().isEmpty()) {
            w += QStringLiteral(" and ctr.cliforn=:cf");
            params.insert(QStringLiteral("cf"), DBCF->text().trimmed());
        }
    }
    // The null test on bx is needed because in SQL null<>'0' is not true, and orders with no bx
    // would drop out of the list.
    return w + QStringLiteral(" and ctr.op<>'0' and (ctr.bx is null or ctr.bx<>'0')");
}

// A result of exactly one row, whichever filter gave it, is marked and goes straight to the
// details. With evento_ set the flow stops at the list.
void TFrmNFPos::BtnFiltrarClick()
{
    if (!Listar())
        return;
    if (!evento_ && Lista->Lista.recordCount() == 1) {
        Lista->alterna();
        BtnVisClick();
    }
}

// Runs the select for the chosen party kind and loads it into the list. It is also called after
// each invoicing, so that orders which have received a number leave the list.
bool TFrmNFPos::Listar()
{
    core::Ampulheta ampulheta;
    QVariantMap params{{QStringLiteral("tipo"), vTipo}, {QStringLiteral("filial"), core::principal().vFilial}};
    // Must run before the parameters are bound below: it returns the text and adds the matching
    // values to params in the same call.
    const QString onde = condicoes(params);
    db::Query q(&DM->connection());
    // An invoice number that is null or 0 means not invoiced. The exists clause on the movement
    // table separates customer, supplier and branch orders, and the left joins keep orders with no
    // registry or nfiscal row. The empty nop column is cast to varchar(30) to leave room for the
    // name written during loading.
    q.setSql(QStringLiteral("select ctr.dtped, ctr.nped, ctr.nf, ctr.serie, ctr.nsite, ctr.tpnf, ctr.es, ctr.qtcompl, ctr.fpg,"
                            " ctr.vlped, ctr.vloutros, ctr.vlfrete, ctr.vlipi, ctr.vlicmsst, ctr.peso, ctr.pliq, ctr.op, ctr.bx,"
                            " ctr.cliforn, ctr.vendedor, ctr.comissao, cl.nome, cl.cgc, cl.cidade, cl.estado,"
                            " nf.statusnf, cast('' as varchar(30)) as nop, 1 as um from ctr"
                            " left join cliforn cl on ctr.cliforn=cl.codigo and cl.tipo=:tipo"
                            " left join nfiscal nf on ctr.nped=nf.nped"
                            " where exists (select 1 from %1 m where m.nped=ctr.nped)%2"
                            " and (ctr.nf is null or ctr.nf=0) and ctr.filial=:filial order by ctr.nped")
                 .arg(vNomeArq, onde));
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    // The rows go straight from the statement into the list; each row's operation name
    // is filled as the row is read (its fields looked up once, on the first row).
    struct {
        // Only nop has an initial value, as it is the sign that the first row has not been read;
        // the other pointers are set together with it.
        db::Field *nop = nullptr, *op, *bx, *fpg, *status;
    } c;
    Lista->carregaConsulta(q, [this, &c](db::DataSet& l) {
        if (!c.nop)
            c = {&l[QStringLiteral("NOP")], &l[QStringLiteral("OP")], &l[QStringLiteral("BX")], &l[QStringLiteral("FPG")],
                 &l[QStringLiteral("STATUSNF")]};
        // With evento_ set the name is worked out with status 0 instead of the STATUSNF of the
        // row.
        c.nop->setValue(Bib::NomeOperacao(c.op->asString().trimmed(), c.bx->asString().trimmed(), c.fpg->asString().trimmed(),
                                          evento_ ? 0 : c.status->value().toInt()));
    });
    if (Lista->Lista.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem notas/pedidos com estes critérios"));
        return false;
    }
    return true;
}

// Checks the marked orders, gathers their totals and open instalments, and opens the details
// dialog on them. Several orders may share one invoice only if party, operation and payment form
// are equal; a single order skips the group rules.
void TFrmNFPos::BtnVisClick()
{
    db::DataSet& l = Lista->Lista;
    const int marcadas = Lista->qtde();
    if (marcadas == 0) {
        ui::showMessage(QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar"));
        return;
    }
    if (campoLista(*Lista, "NOP") == QLatin1String("Vale")) {
        ui::showMessage(QStringLiteral("Utilize a Rotina de Compras, opção NF Posterior"));
        return;
    }
    const bool grupo = marcadas > 1;
    if (grupo && OD->currentIndex() == 1) {
        ui::showMessage(QStringLiteral("Não é possível agrupar pedidos de Fornecedor"));
        return;
    }
    core::Ampulheta ampulheta;
    Lista->soMarcadas(true);
    // From here the list shows only marked rows, so every way out of the method has to call volta,
    // or the list would stay narrowed.
    const auto volta = [this] { Lista->soMarcadas(false); };
    l.first();
    // The first marked row is the reference that the loop compares the other rows of a group with.
    const QString cliforn = campoLista(*Lista, "CLIFORN"), nop = campoLista(*Lista, "NOP"), fpg = campoLista(*Lista, "FPG");
    const QString op = campoLista(*Lista, "OP");
    const FormasPagamento formas;
    PosicionaFormaPagamento(fpg);
    AbreParcelasVazias();
    // Customer sales are grouped only when their payment form has ctarec set; one order alone
    // passes with any form.
    if (grupo && OD->currentIndex() == 0 && vendaDoLote(op) && !formas.forma(fpg).ctarec) {
        ui::showMessage(QStringLiteral("Só é possível agrupar Vendas a prazo"));
        volta();
        return;
    }
    EntradaNFPos2 e;
    // The same three codes that EmiteNF puts in the context; the two must agree.
    e.tipoCF = OD->currentIndex() == 1 ? QStringLiteral("FF") : OD->currentIndex() == 2 ? QStringLiteral("FI") : QStringLiteral("CL");
    e.nomeOperacao = nop;
    e.ctaRec = formas.forma(fpg).ctarec;
    e.textoPedidos = QStringLiteral("Ped ");
    for (l.first(); !l.eof(); l.next()) {
        // The operation is compared by its displayed name, which Listar derived from OP, BX, FPG
        // and the status, not by the OP code alone.
        if (grupo && (campoLista(*Lista, "NOP") != nop || campoLista(*Lista, "CLIFORN") != cliforn || campoLista(*Lista, "FPG") != fpg)) {
            ui::showMessage(QStringLiteral("Só é possível agrupar pedidos de um mesmo cliente/fornecedor, mesma operação, mesma "
                                           "forma de Pagto"));
            volta();
            return;
        }
        const QString opLinha = campoLista(*Lista, "OP");
        const int nped = l[QStringLiteral("NPED")].value().toInt();
        if (vendaDoLote(opLinha) || opLinha == QLatin1String("6") || opLinha == QLatin1String("M")) {
            // A site number of "0" means none and is passed as empty text, in line with the nsite
            // > 0 test in emiteNota.
            Bib::AbreMovFin(QString::number(nped), campoLista(*Lista, "NSITE") == QLatin1String("0") ? QString()
                                                                                                      : campoLista(*Lista, "NSITE"));
            db::DataSet& fin = DM->Fin;
            for (fin.first(); !fin.eof(); fin.next()) {
                // One settled instalment anywhere refuses the whole group, whereas an order
                // invoiced alone may have settled ones.
                if (grupo && fin[QStringLiteral("BAIXA")].asString().trimmed() == QLatin1String("S")) {
                    ui::showMessage(QStringLiteral("Só é possível agrupar vendas sem recebimentos"));
                    volta();
                    return;
                }
                // Instalments with NOMINAL filled stay out of the invoice's instalments.
                if (!fin[QStringLiteral("NOMINAL")].asString().trimmed().isEmpty())
                    continue;
                const QDate vencto = fin[QStringLiteral("DTPGTO")].value().toDate();
                const double valor = fin[QStringLiteral("VLPGTO")].value().toDouble();
                db::Query& r = DM->AxRec;
                // Instalments due on the same date become one row. Two orders with 100.00 each due
                // on 5 March give a single row of 200.00, and altFat records that such a merge
                // took place.
                if (r.locate(QStringLiteral("DTVENCTO"), vencto)) {
                    r.edit();
                    r[QStringLiteral("VALOR")] = r[QStringLiteral("VALOR")].value().toDouble() + valor;
                    r.post();
                    e.altFat = true;
                } else {
                    // The last argument is the term in days from entry to due date: entered on 1
                    // March and due on 31 March gives 30. Operations 6 and M pass 0.
                    AcrescentaParcela(fin[QStringLiteral("NREG")].value().toLongLong(), nped, fpg, vencto, valor,
                                      fin[QStringLiteral("CONTA")].asString(), 0, QString(),
                                      vendaDoLote(opLinha) ? int(fin[QStringLiteral("DTLCTO")].value().toDate().daysTo(vencto)) : 0);
                }
            }
        }
        e.pedidos.push_back(nped);
        e.vValor += numeroLista(*Lista, "VLPED");
        e.vFrete += numeroLista(*Lista, "VLFRETE");
        // Volumes are whole numbers, so a fraction in an order's quantity is cut off before it is
        // added.
        e.volumes += int(numeroLista(*Lista, "QTCOMPL"));
        e.vPesoLiq += numeroLista(*Lista, "PLIQ");
        e.vPesoBruto += numeroLista(*Lista, "PESO");
        e.textoPedidos += QString::number(nped) + QLatin1Char(' ');
    }
    // The loop left the cursor past the end; EmiteNF reads CLIFORN from the current row and needs
    // it back on an order.
    l.first();
    EmiteNF(nop, e.textoPedidos, e.altFat);
    {
        // The inner block destroys the dialog before the data sets AxRec and Fin are closed.
        TFrmNFPos2 f(e, this);
        f.showModal();
    }
    DM->AxRec.close();
    DM->Fin.close();
    volta();
    Listar();
}

// Issues nothing itself: it opens the party's registry row and sets the party code in the context
// for the dialog that follows. The list must stand on one of the orders.
bool TFrmNFPos::EmiteNF(const QString& vOP, const QString& vPed, bool AltFat)
{
    // The party row the details screen and the registry checks stand on.
    Bib::AbreCliforn(vTipo, campoLista(*Lista, "CLIFORN"));
    core::contexto().vTipoCF = OD->currentIndex() == 1 ? QStringLiteral("FF") : OD->currentIndex() == 2 ? QStringLiteral("FI")
                                                                                                       : QStringLiteral("CL");
    return true;
}

// The batch runs on the window's own thread, so this is where the screen is redrawn and a click on
// "&Parar" gets through. Handlers can therefore run inside this call, and parar_ may have changed
// when it returns.
void TFrmNFPos::log(const QString& linha)
{
    Memo->appendPlainText(linha);
    Memo->repaint();
    QCoreApplication::processEvents();
}

// How long an authorisation stands for the service's status: the next orders of the
// batch follow one another within this.
constexpr qint64 ValidadeAutorizacao = 30000;

// Returns at once if the service authorised a document a moment ago; otherwise asks until it
// answers, pausing IntervaloServico between tries.
bool TFrmNFPos::esperaServico(const QString& tpnf)
{
    // With the limit of 30000 ms, an authorisation 12 seconds old skips the question and one 31
    // seconds old does not.
    if (ultimaAutorizacao_.isValid() && ultimaAutorizacao_.elapsed() < ValidadeAutorizacao)
        return true;
    while (!FrmNFE->StatusServicoNFe(tpnf)) {
        log(QStringLiteral("Serviço inativo ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss")));
        // A local event loop makes the pause without freezing the window. Loop and timers are
        // created anew for each try and vanish at its end.
        QEventLoop espera;
        QTimer relogio;
        relogio.setSingleShot(true);
        connect(&relogio, &QTimer::timeout, &espera, &QEventLoop::quit);
        // "&Parar" ends the wait at once.
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, &espera, [&] {
            if (parar_)
                espera.quit();
        });
        // The button only sets a flag, so this timer looks at it every 100 ms; without it a stop
        // would take effect only after the full pause.
        vigia.start(100);
        relogio.start(IntervaloServico);
        espera.exec();
        // The loop ends both on the timeout and on a stop, and only the flag tells which; after a
        // timeout the service is asked again.
        if (parar_)
            return false;
    }
    return true;
}

void TFrmNFPos::BtnListaClick()
{
    Lote(QStringLiteral("NE"));
}

// Confirms with the user, fixes the list of orders, type and series, then issues one document per
// order and logs the outcome. A failed order does not end the batch; only a stop does.
void TFrmNFPos::Lote(const QString& TpEmissao)
{
    const int marcadas = Lista->qtde();
    if (marcadas == 0) {
        ui::showMessage(QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar"));
        return;
    }
    const QString pergunta = TpEmissao == QLatin1String("NC")
                                 ? QStringLiteral(" Notas Fiscais ao Consumidor Eletrônicas (NFCe)")
                                 : QStringLiteral(" Notas Fiscais Eletrônicas (NFe)");
    if (ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Você irá emitir ") + QString::number(marcadas) + pergunta
                             + QStringLiteral("\rAs notas recusadas irão para Notas Não Autorizadas. Continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    db::DataSet& l = Lista->Lista;
    Lista->soMarcadas(true);
    // The numbers are copied first, so the run does not depend on the list's cursor or marks,
    // which the user can reach while log handles events.
    std::vector<int> pedidos;
    for (l.first(); !l.eof(); l.next()) {
        // Checked for all marked orders before anything is issued: one order of another operation
        // refuses the whole batch.
        if (!operacaoDoLote(campoLista(*Lista, "OP"))) {
            ui::error(QStringLiteral("Emissão em Lote permitida somente para Vendas"), QStringLiteral("Atenção!"));
            Lista->soMarcadas(false);
            return;
        }
        pedidos.push_back(l[QStringLiteral("NPED")].value().toInt());
    }
    Lista->soMarcadas(false);
    tipoLote_ = TpEmissao;
    {
        QSqlQuery& q = DM->connection().select(QStringLiteral("select estado, contingencia from empresa where filial=?"),
                                               {core::principal().vFilial});
        const bool tem = q.next();
        estadoEmpresa_ = tem ? q.value(0).toString().trimmed() : QString();
        // Contingency 1 puts either document type in series 900. Otherwise "NC" takes the NFC-e
        // series and other types take vSNFisc, also when the company row is not found.
        serieLote_ = tem && q.value(1).toInt() == 1 ? QStringLiteral("900")
                     : TpEmissao == QLatin1String("NC")  ? core::principal().vSerieNFCe
                                                         : core::principal().vSNFisc;
        q.finish();
    }
    // An authorisation from an earlier batch does not count, so the service is asked before the
    // first document.
    ultimaAutorizacao_.invalidate();
    log(QStringLiteral("Início do processamento: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss")));
    NFEmitida = NFRecusada = NFNaoGerada = 0;
    // While this is set, BtnSair stops the batch instead of closing the form; flag and caption
    // change together here and after the loop.
    emLote_ = true;
    parar_ = false;
    BtnSair->setText(QStringLiteral("&Parar"));
    for (int nped : pedidos) {
        if (parar_) {
            log(QStringLiteral("Lote interrompido pelo usuário"));
            break;
        }
        try {
            // False alone just means that this order was not authorised. Together with parar_ it
            // ends the batch; an order given up while waiting for the service enters none of the
            // counters.
            if (!emiteNota(nped, TpEmissao) && parar_) {
                log(QStringLiteral("Lote interrompido pelo usuário"));
                break;
            }
        } catch (const std::exception& e) {
            // Exceptions that emiteNota lets through count as refused, and the batch goes on with
            // the next order.
            ++NFRecusada;
            log(QStringLiteral("Pedido ") + QString::number(nped) + QStringLiteral("  ") + QString::fromUtf8(e.what()));
        }
        // Early returns in emiteNota can leave the item set open; closing it here gives the next
        // order a fresh start.
        if (DM->AuxPed.active())
            DM->AuxPed.close();
    }
    emLote_ = false;
    BtnSair->setText(QStringLiteral("&Sair"));
    DM->AxRec.close();
    DM->Fin.close();
    log(resumo());
    log(QStringLiteral("Final do processamento: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss")));
    Listar();
}

// The total is the sum of the three counters, not the number marked: 7 issued, 1 not generated and
// 2 refused give 10, even if a stop left others unprocessed.
QString TFrmNFPos::resumo() const
{
    return QStringLiteral("Notas Emitidas: ") + QString::number(NFEmitida) + QStringLiteral("  Não geradas: ")
           + QString::number(NFNaoGerada) + QStringLiteral("  Recusadas: ") + QString::number(NFRecusada)
           + QStringLiteral("  Total: ") + QString::number(NFEmitida + NFNaoGerada + NFRecusada);
}

// Takes one order from its record to the service's answer: registry check, header, instalments,
// items and taxes, then number, recording, XML and transmission. True only when authorised; the
// other ends count the order as not generated or refused, except a stop during the wait.
bool TFrmNFPos::emiteNota(int nped, const QString& tpEmissao)
{
    db::Connection& c = DM->connection();
    const QString pedido = QStringLiteral("Pedido ") + QString::number(nped);
    QVariantMap ctr;
    {
        QSqlQuery& q = c.select(QStringLiteral("select op, cliforn, fpg, nsite, vendedor from ctr where nped=?"), {nped});
        // The values are keyed by their position in the select, "0" for op up to "4" for vendedor;
        // a change in the column order must be followed in the reads below.
        if (q.next())
            for (int i = 0; i < 5; ++i)
                ctr.insert(QString::number(i), q.value(i));
        q.finish();
    }
    const QString op = ctr.value(QStringLiteral("0")).toString().trimmed();
    const QString parte = ctr.value(QStringLiteral("1")).toString().trimmed();
    const QString fpg = ctr.value(QStringLiteral("2")).toString().trimmed();
    // With evento_ set the site number is ignored, so the instalments are looked up by order alone
    // and VendaOnLine becomes false.
    const int nsite = evento_ ? 0 : ctr.value(QStringLiteral("3")).toInt();
    Bib::AbreCliforn(QStringLiteral("C"), parte);
    // A reference to the shared registry set, not a copy: e-mail and name are read from it again
    // after the authorisation, so it must stay on this party throughout.
    db::DataSet& cf = DM->CF;
    QString uf = cf.active() && !cf.isEmpty() ? cf[QStringLiteral("ESTADO")].asString().trimmed() : QString();
    // A customer without a state is taxed as if in the company's own state.
    if (uf.isEmpty())
        uf = estadoEmpresa_;
    QString fj = cf.active() && !cf.isEmpty() ? cf[QStringLiteral("FJ")].asString().trimmed() : QString();
    if (fj.isEmpty())
        fj = QStringLiteral("F");
    const QString inscr = cf.active() && !cf.isEmpty() ? cf[QStringLiteral("INSCR")].asString().trimmed() : QString();
    // Needs a legal entity with a state registration other than "ISENTO" in any letter case. Type
    // "J" with "Isento" gives false, as does type "F" with a number.
    const bool contribuinte = fj == QLatin1String("J") && !inscr.isEmpty() && inscr.toUpper() != QLatin1String("ISENTO");
    // Skipped only for the event screen's documents other than "NE"; all others need a complete
    // registry entry.
    if ((!evento_ || tpEmissao == QLatin1String("NE")) && Bib::ChecaCadastroNF(0, false)) {
        log(pedido + QStringLiteral("  Cadastro Incompleto. Nota não gerada"));
        ++NFNaoGerada;
        return false;
    }
    core::Ampulheta ampulheta;
    core::contexto().vTipoCF = QStringLiteral("CL");
    if (!evento_)
        core::contexto().vES = QStringLiteral("S");
    PosicionaFormaPagamento(fpg);
    // The payment set has to start empty, because the loop below adds to rows with the same date
    // and would mix in the previous order's amounts.
    sales::EsvaziaPagamentos();
    const QString cfop = sales::DefineCFOP(op, fj, uf, QString(), QStringLiteral("Comercial"), contribuinte, false);
    const QString natureza = sales::NaturezaZFM(op, fj);
    // One server time serves both the recorded rows and the dates in the XML, so they agree even
    // around midnight.
    const QDateTime agora = core::agoraServidor();
    if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTR, nped, sales::FinalidadeCarga::CupomCgr)) {
        log(pedido + QStringLiteral("  Cabeçalho não carregado. Nota não gerada"));
        ++NFNaoGerada;
        return false;
    }
    if (vendaDoLote(op)) {
        Bib::AbreMovFin(QString::number(nped), nsite > 0 ? QString::number(nsite) : QString());
        db::DataSet& fin = DM->Fin;
        // A sale must have instalments to be invoiced. Operations outside vendaDoLote skip this
        // block and go on without payment rows.
        if (fin.isEmpty()) {
            log(pedido + QStringLiteral("  Financeiro não encontrado. Checar."));
            ++NFNaoGerada;
            return false;
        }
        db::Query& pg = DM->AxPgto;
        // The insert handler is set aside while the code itself appends rows, and put back after
        // the loop.
        const auto bloqueio = pg.beforeInsert;
        pg.beforeInsert = nullptr;
        for (fin.first(); !fin.eof(); fin.next()) {
            // The event screen keeps instalments with NOMINAL filled; the ordinary batch leaves
            // them out, as BtnVisClick does.
            if (!evento_ && !fin[QStringLiteral("NOMINAL")].asString().trimmed().isEmpty())
                continue;
            const QDate vencto = fin[QStringLiteral("DTPGTO")].value().toDate();
            const double valor = fin[QStringLiteral("VLPGTO")].value().toDouble();
            // One payment row per due date: 50.00 and 30.00 due on the same day become 80.00, with
            // document and account taken from the first.
            if (pg.locate(QStringLiteral("DATA"), vencto)) {
                pg.edit();
                pg[QStringLiteral("VALOR")] = pg[QStringLiteral("VALOR")].value().toDouble() + valor;
            } else {
                pg.append();
                pg[QStringLiteral("TIPO")] = fpg;
                pg[QStringLiteral("NDOCTO")] = fin[QStringLiteral("NDOCTO")].value();
                pg[QStringLiteral("DATA")] = vencto;
                pg[QStringLiteral("VALOR")] = valor;
                pg[QStringLiteral("CONTA")] = fin[QStringLiteral("CONTA")].value();
            }
            // Completes either branch, the edit of an existing row or the append of a new one.
            pg.post();
        }
        pg.beforeInsert = bloqueio;
    }
    DM->Fin.close();
    // An open set is emptied and a closed one created; either way no item of another order is left
    // when the items are loaded.
    if (DM->AuxPed.active())
        DM->AuxPed.emptyDataSet();
    else
        DM->AuxPed.createDataSet();
    sales::CarregaAuxPed(op, QStringLiteral("I"), sales::OrigemItens::Pedido(QStringLiteral("movcli"), nped),
                         sales::FinalidadeItens::CupomCgr, QStringLiteral("movcli"));
    core::contexto().vNPED = nped;
    const QString& serie = serieLote_;
    // Uses the items just loaded and the CFOP defined above. A failure here costs no number, since
    // none has been reserved yet.
    if (!sales::ValidaImpostosItens(QStringLiteral("2"), uf, tpEmissao, serie, fj, QStringLiteral("Direta"),
                                    QStringLiteral("Comercial"), cfop, contribuinte, false, false)) {
        log(pedido + QStringLiteral("  Impostos não calculados. Nota não gerada"));
        ++NFNaoGerada;
        return false;
    }
    DM->AuxPed.first();
    // Placed before the reservation, so that a long outage or a stop during the wait does not hold
    // a number.
    if (!esperaServico(tpEmissao))
        return false;
    // An empty result means no number was obtained. Once there is one, a failure in recording or
    // in building the XML must hand it back through DevolveNumeroNF.
    const QString numero = Bib::ReservaNumeroNF(tpEmissao, serie);
    if (numero.isEmpty()) {
        log(pedido + (evento_ ? QStringLiteral("  Não conseguiu gerar Número de Nota. Controle travado.")
                              : QStringLiteral("  Não conseguiu travar o Controle de NFe. Nota não gerada")));
        ++NFNaoGerada;
        return false;
    }
    sales::DefineNFAuxCtr(numero, tpEmissao, serie, QString());
    const QString rotulo = QStringLiteral("Pedido: ") + QString::number(nped) + QStringLiteral("  NF: ") + numero;
    // Item taxes and numbering are one step: the order keeps both or neither.
    QString etapa;
    // The event screen marks the direction only when recording; the result is the same.
    core::contexto().vES = QStringLiteral("S");
    try {
        db::Transaction t(c);
        TravaPedidoSemNota(c, nped);
        // Names the step under way, so that the error handler can tell the user where recording
        // stopped.
        etapa = QStringLiteral("Tabela Movimento de Cliente");
        sales::GravaImpostosItens(c, QStringLiteral("movcli"));
        // Raises without giving the number back: the rollback keeps this workstation's
        // hold, so the number is given back by the handlers below.
        // Both screens describe the rows by "NFE", whatever the batch's document type;
        // the event screen's payment rows are named after their form.
        sales::GravaNumeroNFNaOperacao(op, tpEmissao, numero, serie, cfop, natureza, QString(), QString(), uf, fj,
                                       QStringLiteral("NFE"), QString(), QString(), agora, 9, etapa,
                                       evento_ ? sales::DescricaoPagamentoNF::PagamentoDaForma
                                               : sales::DescricaoPagamentoNF::ComDocumento);
        // Up to here an exception undoes both the item taxes and the numbering; what follows works
        // on recorded data.
        t.commit();
    } catch (const PedidoJaFaturado& e) {
        // This handler has to come before the one for std::exception. An order already invoiced
        // counts as not generated, not as refused.
        Bib::DevolveNumeroNF(tpEmissao, serie, QString());
        log(QString::fromUtf8(e.what()));
        ++NFNaoGerada;
        return false;
    } catch (const std::exception&) {
        // The Transaction object is destroyed before a handler runs, so the number is given back
        // after the rollback and not inside it.
        Bib::DevolveNumeroNF(tpEmissao, serie, QString());
        log(rotulo + QStringLiteral(" Ocorreu um erro ao gravar: ") + etapa);
        ++NFRecusada;
        return false;
    }
    ArgumentosNFe a;
    a.Op = op;
    a.NaturezaOperacao = natureza;
    a.CFOP = cfop;
    a.ClienteFornecedor = parte;
    a.Vendedor = ctr.value(QStringLiteral("4")).toString().trimmed();
    a.FreteCta = QStringLiteral("1");
    // The builder reads the payment lines' form from here.
    a.FPG = fpg;
    // The reserved number is text, while the arguments take integers: "000123" becomes 123.
    a.NF = numero.toInt();
    a.Serie = serie.toInt();
    a.Nped = nped;
    a.NSite = nsite;
    a.DtEmissao = agora.date();
    a.DtSaida = agora.date();
    // The ordinary screen builds the XML as "NE" in every case; only the event screen passes its
    // own type on.
    a.TPNF = evento_ ? tpEmissao : QStringLiteral("NE");
    const QString xml = FrmNFE->CriarXML(a);
    // CriarXML reports failure in its result: a text starting with "Erro" is the message for the
    // log, not a document.
    if (xml.startsWith(QLatin1String("Erro"))) {
        log(xml);
        Bib::DevolveNumeroNF(tpEmissao, serie, QString());
        ++NFRecusada;
        return false;
    }
    // Set for each order before transmission, since the context would otherwise keep the previous
    // order's value.
    core::contexto().VendaOnLine = nsite > 0;
    const bool autorizada = FrmNFE->EmitirNFe(tpEmissao, xml, op);
    // Only a numeric protocol proves that the service answered. After a refusal or a contingency
    // authorisation the clock is invalidated, and the next order asks for the status again.
    if (autorizada && protocoloDoServico(FrmNFE->MsgMotivo, FrmNFE->MsgRetorno))
        ultimaAutorizacao_.start();
    else
        ultimaAutorizacao_.invalidate();
    // The answer is stored with the XML for refused documents as well as authorised ones, hence
    // before the branch.
    sales::GravaRetornoNFe(QString::number(nped), xml, FrmNFE->MsgRetorno, FrmNFE->MsgMotivo);
    if (autorizada) {
        ++NFEmitida;
        const QString emailNFe = cf.active() && !cf.isEmpty() ? cf[QStringLiteral("EMAILNFE")].asString().trimmed() : QString();
        // The address meant for invoices comes first, then the general one; with neither, the
        // publication gets an empty address.
        const QString email = !emailNFe.isEmpty() ? emailNFe
                              : cf.active() && !cf.isEmpty() ? cf[QStringLiteral("EMAIL")].asString().trimmed()
                                                            : QString();
        PublicaNFeAutorizada({tpEmissao, xml, email, numero, serie, QString(),
                              cf.active() && !cf.isEmpty() ? cf[QStringLiteral("NOME")].asString().trimmed() : QString(), fj,
                              false});
    } else {
        ++NFRecusada;
        log(QStringLiteral("NFe Recusada: ") + numero);
    }
    return autorizada;
}

// Clears the order number from the shared context, so that it does not outlive this screen, and
// shows the whole list again.
void TFrmNFPos::FormClose()
{
    if (DM->AuxPed.active())
        DM->AuxPed.close();
    core::contexto().vNPED = 0;
    Lista->soMarcadas(false);
}

} // namespace nvx::invoicing
