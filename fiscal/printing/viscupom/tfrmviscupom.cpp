#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/device/porta.h"
#include "platform/ui/ui.h"

#include <QRegularExpression>
#include <stdexcept>

namespace nvx::posprinter {

using nvx::core::DM;
using nvx::core::principal;

namespace {
bool levantaFalha = false;
}

TFrmVisCupom::FalhaComoExcecao::FalhaComoExcecao() : antes_(levantaFalha)
{
    levantaFalha = true;
}

TFrmVisCupom::FalhaComoExcecao::~FalhaComoExcecao()
{
    levantaFalha = antes_;
}

TFrmVisCupom::TFrmVisCupom()
{
    if (DM && DM->CFG.active() && !DM->CFG.isEmpty()) {
        const int colunas = DM->CFG[QStringLiteral("LARGURA")].asString().trimmed().toInt();
        if (colunas > 0)
            Largura = colunas;
    }
}

QString TFrmVisCupom::PortaDispositivo(const QString& porta)
{
    static const QRegularExpression hostPorta(QStringLiteral("^[A-Za-z0-9.-]+:\\d+$"));
    if (device::analisaPorta(porta).tipo == device::TNvDeviceType::dtDesconhecido && hostPorta.match(porta).hasMatch())
        return QStringLiteral("TCP:") + porta;
    return porta;
}

TNvPosPrinterModelo TFrmVisCupom::ModeloMiniImpressora(const QString& nome)
{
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
    while (Lista.size() < QtLinhasPag)
        Lista << QString();
    MiniImpressora.Imprimir(Lista.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TFrmVisCupom::BtnOKClick()
{
    const bool condensado = Largura == 64;
    if (!Cupom.isEmpty() && condensado)
        Cupom[0] = QStringLiteral("<c>");
    Cupom << (condensado ? QStringLiteral("</c></corte_total>") : QStringLiteral("</corte_total>"));
    struct Restaura {
        QStringList& c;
        ~Restaura()
        {
            c.removeLast();
            if (!c.isEmpty())
                c[0] = QString();
        }
    } restaura{Cupom};
    MiniImpressora.Imprimir(Cupom.join(QLatin1Char('\n')));
}

} // namespace nvx::posprinter
