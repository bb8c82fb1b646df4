/*
 * Returns the exam goods of a whole list of sellers in one run, by driving the order screen
 * without its dialogs. BtnVisClick must come first: it fills ResExame and stores the limit date in
 * limite_. BtnImpClick then walks that list and calls devolve for each seller, which sets the
 * shared operation context, loads the seller's rows, fills an order screen and posts it. The
 * result of devolve steers the loop: zero stops the run, a negative value skips the seller, and a
 * positive one is the number posted.
 */
#include "consignment/tfrmdevexkw.h"
#include "consignment/devolucaoexame.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/installsettings.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "sales/pedido/telapedido.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;
using core::principal;

namespace {

const QString kAjusteVendedor = QStringLiteral("Ajuste de Estoque de Vendedor");

} // namespace

TFrmDevExKW::TFrmDevExKW(QWidget* parent) : TFrmModFiltro(parent), ResExame(&DM->connection())
{
    setObjectName(QStringLiteral("FrmDevExKW"));
    setWindowTitle(nvx::u8("Produtos em Exame/Consignação"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->addWidget(core::CriaRotulo(corpo, "TitFim", "Data Limite:"), 0, 0);
    dtFim = new QLineEdit(corpo);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    g->addWidget(dtFim, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "TitPedInicial", "Ped Inicial:"), 1, 0);
    PedInicial = new QLineEdit(QStringLiteral("0"), corpo);
    PedInicial->setObjectName(QStringLiteral("PedInicial"));
    g->addWidget(PedInicial, 1, 1);
    Vendedor = core::CriaRotulo(corpo, "Vendedor", "Total de Vendedores com exame");
    g->addWidget(Vendedor, 2, 0, 1, 3);
    Barra = new QProgressBar(corpo);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setValue(0);
    g->addWidget(Barra, 3, 0, 1, 3);
    g->setColumnStretch(2, 1);
    // The unchecked cast relies on the base form using a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    static_cast<QVBoxLayout*>(layout())->setContentsMargins(6, 36, 6, 0);
    // The inherited preview and print buttons are reused here as filter and return.
    BtnVis->setText(QStringLiteral("&Filtrar"));
    BtnImp->setText(QStringLiteral("&Devolver"));
    BtnVis->setToolTip(QStringLiteral("Lista os vendedores com exame"));
    BtnImp->setToolTip(nvx::u8("Devolve o exame de cada vendedor listado"));
    dtFim->setText(formatShortDate(principal().fDataHoraServidor->pegaData()));
    Liga(BtnImp, [this] { BtnImpClick(); });
    resize(420, 265);
}

TFrmDevExKW::~TFrmDevExKW() = default;

void TFrmDevExKW::BtnVisClick(QObject*)
{
    QDate limite;
    if (!Bib::TentaConverteData(dtFim->text(), &limite)) {
        ui::showMessage(nvx::u8("Data inválida"));
        dtFim->setFocus();
        return;
    }
    core::Ampulheta ampulheta;
    const QString conta = nvx::installSettings().value(QStringLiteral("Inventario/ContaExameCliente")).trimmed();
    AbreResExame(ResExame, limite, principal().vFilial, conta);
    // Stored only after the list is opened, so limite_ belongs to the list shown. Editing the date
    // field afterwards changes nothing in the run until the next filter.
    limite_ = limite;
    Vendedor->setText(QStringLiteral("Total: ") + QString::number(ResExame.recordCount()) + QStringLiteral(" vendedores"));
}

void TFrmDevExKW::BtnImpClick()
{
    // Without a filtered list there are no sellers to walk and no limit date for the postings.
    if (!ResExame.active() || !limite_.isValid()) {
        ui::showMessage(QStringLiteral("Filtre os vendedores antes de devolver"));
        return;
    }
    bool ok = false;
    // An empty field fails the conversion and is refused; 0 is accepted and means no number is
    // imposed.
    int numero = PedInicial->text().trimmed().toInt(&ok);
    if (!ok || numero < 0) {
        ui::showMessage(nvx::u8("Número inicial inválido"));
        PedInicial->setFocus();
        return;
    }
    core::ContextoOperacao& ctx = core::contexto();
    // The order screen runs unattended while the flag is on: off again however the run ends.
    struct SemDialogos {
        bool& flag;
        ~SemDialogos() { flag = false; }
    } semDialogos{ctx.RotImpNFe};
    Barra->setMaximum(ResExame.recordCount());
    Barra->setValue(0);
    for (ResExame.first(); !ResExame.eof(); ResExame.next()) {
        const QString cliforn = ResExame[QStringLiteral("cliforn")].asString().trimmed();
        Bib::AbreCliforn(QStringLiteral("C"), cliforn);
        const QString nome = DM->CF[QStringLiteral("NOME")].asString().trimmed();
        Vendedor->setText(cliforn + QStringLiteral(" - ") + nome);
        // Lets the label and bar repaint but holds back clicks and keys, so a second press of the
        // button cannot start a run inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int nped = devolve(cliforn, numero > 0 ? numero : 0);
        // Stops at the seller that failed; the returns posted before it stay posted.
        if (nped == 0) {
            Vendedor->setText(nvx::u8("Rotina interrompida em ") + cliforn + QStringLiteral(" - ") + nome);
            return;
        }
        // Continues from the number really used: starting at 500, a return posted as 500 makes the
        // next 501, and one posted as 503 makes it 504. A skipped seller (-1) uses up no number,
        // and a start of 0 stays 0.
        if (nped > 0 && numero > 0)
            numero = nped + 1;
        Barra->setValue(Barra->value() + 1);
    }
    Vendedor->setText(nvx::u8("Rotina concluída!"));
}

// Returns the posted number, -1 when the seller has nothing to return, or 0 when the order screen
// could not be created or did not post. It needs a valid limite_.
int TFrmDevExKW::devolve(const QString& cliforn, int numero)
{
    core::Ampulheta ampulheta;
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = QStringLiteral("Dev.Exame");
    ctx.vTipoCF = QStringLiteral("CL");
    ctx.vES = QStringLiteral("E");
    // Cleared so that the number returned at the end cannot be the previous seller's.
    ctx.vNPED = 0;
    ctx.RotImpNFe = true;
    LeExameVendedor(cliforn, limite_);
    // Returned meanwhile at another workstation: nothing left to return.
    if (!DM->AxExame.active() || DM->AxExame.isEmpty())
        return -1;
    // A new screen for each seller, destroyed on return, so no field carries over to the next one.
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela)
        return 0;
    tela->vOrigemNF = QStringLiteral("Dev/Acerto");
    tela->SimplesNacional = false;
    tela->vTipoUtilizacao = QStringLiteral("Comercial");
    Bib::AbreCliforn(QStringLiteral("C"), cliforn);
    MontaCabecalhoDevolucao(cliforn, limite_);
    // qobject_cast gives null for a missing or different component, and the date label is then
    // simply skipped.
    if (auto* data = qobject_cast<QLabel*>(tela->componente(QStringLiteral("lblData"))))
        data->setText(formatShortDate(limite_));
    tela->vTpNF = QStringLiteral("NE");
    tela->vSerie = QStringLiteral("1");
    tela->vDtEmissao = limite_;
    tela->vOBSNF = kAjusteVendedor;
    tela->vCambio = Currency::fromUnits(1);
    tela->vMoeda = QStringLiteral("R$");
    tela->vCF = cliforn;
    tela->SelecionaCli(QStringLiteral("VISUALIZAR"));
    tela->vCFOP = QStringLiteral("1904");
    MontaItensDevolucao();
    tela->MostraTotais();
    tela->ConfiguraTela();
    // Posted under the chosen number and dated the limit day in the posting's own
    // transaction: nothing is renumbered afterwards.
    tela->vNPedInicial = numero;
    // The lambda keeps its own copy of the date but reads vNPED when it runs, because the number
    // is not known at this point. It sets the order's date to midnight of the limit day.
    const QDate limite = limite_;
    tela->seguimentoFaturado = [limite] {
        DM->connection().exec(QStringLiteral("update ctr set dtped = ? where nped = ?"),
                              {QDateTime(limite, QTime(0, 0)), core::contexto().vNPED});
    };
    tela->etapaSeguimentoFaturado = QStringLiteral("DATA DA DEVOLUÇÃO");
    if (!tela->BtnXClick())
        return 0;
    return ctx.vNPED;
}

} // namespace nvx::consignment
