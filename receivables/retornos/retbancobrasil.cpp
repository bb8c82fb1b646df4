// The reader of bank 001 in its three layouts: CNAB 400 and BB CBR643, one line per
// title, and CNAB 240, a segment T with its segment U.
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

#include <QSet>

namespace nvx::receivables {

namespace {

// CNAB 400 and BB CBR643: every history line is the document, the text and the code.
void acaoBancoBrasil(TituloRetorno& t)
{
    static const QSet<QString> pagos{QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"),
                                     QStringLiteral("08"), QStringLiteral("15"), QStringLiteral("46")};
    const QString& o = t.ocorrencia;
    // The code goes at the end of the text, so "10" gives " - Baixado: 10". The lambda also sets
    // the action, and whatever follows a call may still replace it.
    const auto historico = [&](const char* texto) {
        t.acao = AcaoRetorno::Historico;
        t.texto = u8(texto) + o;
    };
    if (pagos.contains(o))
        t.acao = AcaoRetorno::Pagar;
    else if (o == QLatin1String("02"))
        t.acao = AcaoRetorno::Registrar;
    else if (o == QLatin1String("09") || o == QLatin1String("10") || o == QLatin1String("20"))
        historico(" - Baixado: ");
    else if (o == QLatin1String("03")) {
        historico(" - Recusado: ");
        // Has to follow historico(), which sets Historico: the refusal keeps the text but not that
        // action. In the other order a "03" would end as a history line.
        t.acao = AcaoRetorno::Recusar;
    } else if (o == QLatin1String("72"))
        historico(" - Alterado Tipo de Cobrança: ");
    else
        historico(" - Outras operações (Verificar): ");
}

} // namespace

ArquivoRetorno RetBancoBrasil(const QStringList& linhas, LayoutRetorno layout)
{
    ArquivoRetorno arq;
    if (layout == LayoutRetorno::Cnab240) {
        // Only "06" pays; entries, refusals and fees are never written off.
        SegmentosTU(linhas, [&](const CamposRetorno& s, const CamposRetorno& u) {
            TituloRetorno t;
            t.linha = s.numero();
            t.ocorrencia = s.texto(16, 17);
            t.documento = s.texto(45, 54).trimmed();
            t.data = u.data(138, 145, "data da ocorrência inválida");
            t.valor = u.valor(78, 92, "valor pago inválido");
            // Only "06" and "03" assign an action in this layout; the other codes add their text
            // and leave acao as TituloRetorno sets it.
            if (t.ocorrencia == QLatin1String("06")) {
                t.acao = AcaoRetorno::Pagar;
                t.dtCred = u.data(146, 153, "data do crédito inválida");
            } else if (t.ocorrencia == QLatin1String("02")) {
                t.texto = u8(" - Entrada confirmada");
            } else if (t.ocorrencia == QLatin1String("03")) {
                t.acao = AcaoRetorno::Recusar;
                t.texto = u8(" - Recusado: ") + t.ocorrencia;
            } else {
                t.texto = u8(" - Outras operações (Verificar): ") + t.ocorrencia;
            }
            arq.titulos << t;
        });
        return arq;
    }
    // Chooses the record filter, the field positions and how titles are matched; a layout other
    // than Cnab240 and Cbr643 is read here as CNAB 400.
    const bool cbr = layout == LayoutRetorno::Cbr643;
    // CBR643 titles are the lines of record type 7.
    const auto registro7 = [cbr](const CamposRetorno& c) { return !cbr || c.caractere(1) == QLatin1Char('7'); };
    LinhasCnab400(linhas, cbr ? "BB CBR643" : "CNAB 400", [&](const CamposRetorno& c) {
        TituloRetorno t;
        t.linha = c.numero();
        t.casamento = cbr ? CasamentoRetorno::Documento : CasamentoRetorno::DocumentoOuBanco;
        t.ocorrencia = c.texto(109, 110);
        t.documento = cbr ? c.texto(39, 48).trimmed() : c.texto(117, 126).trimmed();
        if (!cbr)
            t.nroBanco = c.texto(71, 80).trimmed();
        t.data = c.data(111, 116, "data da ocorrência inválida");
        // No credit date is read in these two layouts: it is taken as the next calendar day, so an
        // occurrence on the 14th is credited on the 15th, weekend or not.
        t.dtCred = t.data.addDays(1);
        t.valor = c.valor(254, 266, "valor pago inválido");
        // Needs t.ocorrencia filled in, and sets the acao that the next test reads.
        acaoBancoBrasil(t);
        // Only "02" gets here. In CNAB 400 the number to register runs from 69 to 80, two
        // characters more at the front than the nroBanco read from 71 to 80.
        if (t.acao == AcaoRetorno::Registrar)
            t.registro = cbr ? c.texto(45, 54).trimmed() : c.texto(69, 80).trimmed();
        arq.titulos << t;
    }, registro7);
    return arq;
}

} // namespace nvx::receivables
