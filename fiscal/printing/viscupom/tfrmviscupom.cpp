/*
 * Shows a coupon in a memo and sends text to the workstation's printer, by two separate routes.
 * For a ticket, the memo's text goes through BtnOKClick, which adds the tags the width calls for,
 * prints and puts the memo back. For matrix pages, DefinePagina sets the page limits, the caller
 * fills Lista and ImprimePagMatricial sends it. Both routes print through MiniImpressora, so
 * AtivaMiniImpressora comes first. How a failed activation is reported depends on one flag shared
 * by all viewers.
 */
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/device/porta.h"
#include "platform/ui/ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <stdexcept>

namespace nvx::posprinter {

using nvx::core::DM;
using nvx::core::principal;

namespace {

bool levantaFalha = false;

// What the memo holds until a caller fills it: the tag language at a glance.
const char* const amostraTags = "</zera>\n"
                                "</ce><e><n>Visualizador de Cupons</n></e>\n"
                                "</linha_dupla>\n"
                                "</ae>Fonte normal\n"
                                "<c>Fonte condensada</c>\n"
                                "<n>Negrito</n> <s>Sublinhado</s> <i>Itálico</i>\n"
                                "<a>Altura dupla</a>\n"
                                "</ad>Alinhado à direita\n"
                                "</linha_simples>\n"
                                "</corte_total>";

} // namespace

TFrmVisCupom::FalhaComoExcecao::FalhaComoExcecao() : antes_(levantaFalha)
{
    levantaFalha = true;
}

TFrmVisCupom::FalhaComoExcecao::~FalhaComoExcecao()
{
    // Putting back the earlier value instead of false lets scopes nest: when an inner one ends
    // inside an outer one, the flag stays true until the outer one ends.
    levantaFalha = antes_;
}

TFrmVisCupom::TFrmVisCupom(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmVisCupom"));
    setWindowTitle(QStringLiteral("Visualizador de Cupons"));
    auto* layout = new QVBoxLayout(this);
    Cupom = new QPlainTextEdit(this);
    Cupom->setObjectName(QStringLiteral("Cupom"));
    Cupom->setReadOnly(true);
    Cupom->setLineWrapMode(QPlainTextEdit::NoWrap);
    Cupom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fonte(QStringLiteral("Liberation Mono"));
    fonte.setStyleHint(QFont::Monospace);
    Cupom->setFont(fonte);
    Cupom->setPlainText(QString::fromUtf8(amostraTags));
    layout->addWidget(Cupom, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* botoes = new QHBoxLayout(Panel1);
    botoes->addStretch();
    BtnOK = core::CriaBotao(Panel1, "BtnOK", "Imprimir", 7, "Imprimir o Cupom");
    BtnCancelar = core::CriaBotao(Panel1, "BtnCancelar", "Sair", 2, "Cancela operação");
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    layout->addWidget(Panel1);
    core::LISTA_IMAGENS(this);
    // In the preview a failing printer is told and the memo stays as it was.
    connect(BtnOK, &QPushButton::clicked, this, [this] { core::Protegido([this] { BtnOKClick(); }); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

    if (DM && DM->CFG.active() && !DM->CFG.isEmpty()) {
        // toInt gives 0 for an empty or non-numeric field, so only a positive number replaces the
        // default of 48 columns.
        const int colunas = DM->CFG[QStringLiteral("LARGURA")].asString().trimmed().toInt();
        if (colunas > 0)
            Largura = colunas;
    }
}

TFrmVisCupom::~TFrmVisCupom() = default;

void TFrmVisCupom::formShow()
{
    // Wide enough for the coupon's columns beside the scroll bar.
    const int largura = Cupom->fontMetrics().horizontalAdvance(QString(Largura + 2, QLatin1Char('M')));
    resize(largura + Cupom->verticalScrollBar()->sizeHint().width() + 40, 520);
}

QStringList TFrmVisCupom::LinhasCupom() const
{
    // Splitting an empty text would give one empty line rather than none, and BtnOKClick would
    // then take it for a line to overwrite.
    if (Cupom->document()->isEmpty())
        return {};
    return Cupom->toPlainText().split(QLatin1Char('\n'));
}

void TFrmVisCupom::SetLinhasCupom(const QStringList& linhas)
{
    Cupom->setPlainText(linhas.join(QLatin1Char('\n')));
}

QString TFrmVisCupom::PortaDispositivo(const QString& porta)
{
    static const QRegularExpression hostPorta(QStringLiteral("^[A-Za-z0-9.-]+:\\d+$"));
    // The prefix goes only on a port the transport does not recognise by itself: an unrecognised
    // "caixa:9100" becomes "TCP:caixa:9100", while "caixa" without a port number is returned
    // unchanged.
    if (device::analisaPorta(porta).tipo == device::TNvDeviceType::dtDesconhecido && hostPorta.match(porta).hasMatch())
        return QStringLiteral("TCP:") + porta;
    return porta;
}

TNvPosPrinterModelo TFrmVisCupom::ModeloMiniImpressora(const QString& nome)
{
    // The names are compared exactly, so "bematech" in small letters falls through to the Epson
    // model.
    if (nome == QLatin1String("Bematech"))
        return ppEscBematech;
    if (nome == QLatin1String("Daruma"))
        return ppEscDaruma;
    if (nome == QLatin1String("Diebold"))
        return ppEscDiebold;
    // "Elgin", "Epson" and any other name speak Epson's ESC/POS.
    return ppEscPosEpson;
}

bool TFrmVisCupom::AtivaMiniImpressora()
{
    try {
        // Closes a printer left open by an earlier call, so that the port and model are set before
        // it is opened again.
        MiniImpressora.Desativar();
        MiniImpressora.setPorta(PortaDispositivo(principal().vImpPed));
        MiniImpressora.setModelo(ModeloMiniImpressora(principal().vMiniImpPed));
        MiniImpressora.Ativar();
    } catch (const std::exception&) {
        if (levantaFalha)
            throw;
        ui::showMessage(u8("Ocorreu um problema ao ativar a mini-impressora. Verifique"));
        return false;
    }
    // Covers an activation that ends without an exception but leaves the printer inactive; the
    // raised text names the configured port.
    if (!MiniImpressora.Ativo() && levantaFalha)
        throw std::runtime_error(u8("a impressora de pedidos não foi ativada (porta \"%1\")")
                                     .arg(principal().vImpPed)
                                     .toStdString());
    return MiniImpressora.Ativo();
}

void TFrmVisCupom::DefinePagina(int linhasItens)
{
    const bool meiaPagina = DM && DM->CFG.active() && !DM->CFG.isEmpty() &&
                            DM->CFG[QStringLiteral("PAGPED")].asString().trimmed() == QLatin1String("2");
    if (meiaPagina && linhasItens < 26) {
        QtLinhasPag = 33;
        LimLinhas = 28;
    } else {
        QtLinhasPag = 66;
        LimLinhas = 58;
    }
}

void TFrmVisCupom::ImprimePagMatricial(bool continua)
{
    if (continua) {
        Lista << QString() << Bib::Centraliza(QStringLiteral("***** CONTINUA NA PROXIMA PAGINA *****"), 95, QLatin1Char(' '));
    }
    // A constant line count keeps the next page at the top of the form: 20 lines on a 33-line page
    // get 13 empty ones. A longer list is not cut, and Lista stays filled, so the caller empties
    // it before the next page.
    while (Lista.size() < QtLinhasPag)
        Lista << QString();
    // Join puts 32 line feeds between 33 lines; the last one completes the page.
    MiniImpressora.Imprimir(Lista.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TFrmVisCupom::BtnOKClick()
{
    const QString antes = Cupom->toPlainText();
    QStringList linhas = LinhasCupom();
    if (Largura == 64) {
        // The first line is replaced, not moved down, so at 64 columns whatever a caller puts
        // there is not printed.
        if (!linhas.isEmpty())
            linhas[0] = QStringLiteral("<c>");
        linhas << QStringLiteral("</c></corte_total>");
    } else if (Largura == 48) {
        linhas << QStringLiteral("</corte_total>");
    }
    const QString texto = linhas.join(QLatin1Char('\n'));
    if (texto != antes)
        Cupom->setPlainText(texto);
    // The caller's text again on every way out, so that it can be printed again.
    struct Restaura {
        QPlainTextEdit* memo;
        const QString& antes;
        // Runs also when Imprimir throws; antes is declared earlier in the function and so
        // outlives this reference to it.
        ~Restaura()
        {
            if (memo->toPlainText() != antes)
                memo->setPlainText(antes);
        }
    } restaura{Cupom, antes};
    MiniImpressora.Imprimir(texto);
}

} // namespace nvx::posprinter
