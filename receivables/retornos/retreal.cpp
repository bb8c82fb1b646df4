// The reader of bank 356: CNAB 400, the title found by its document or, when the bank
// echoes none, by its bank number; CNAB 240, by the bank number of segment T alone.
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

namespace nvx::receivables {

namespace {

// The action and history text of a 356 occurrence; `motivo` follows the text.
void acaoReal(TituloRetorno& t, const QString& motivo)
{
    const QString& o = t.ocorrencia;
    const auto historico = [&](const char* texto) {
        t.acao = AcaoRetorno::Historico;
        t.texto = u8(texto) + motivo;
    };
    if (o == QLatin1String("02")) {
        t.acao = AcaoRetorno::Registrar;
    } else if (o == QLatin1String("03")) {
        historico(" - Recusado: ");
        t.acao = AcaoRetorno::Recusar;
        t.nomePeloBanco = true;
    } else if (o == QLatin1String("06") || o == QLatin1String("17") || o == QLatin1String("98")) {
        t.acao = AcaoRetorno::Pagar;
    } else if (o == QLatin1String("09") || o == QLatin1String("10")) {
        historico(" - Baixado: ");
    } else if (o == QLatin1String("25")) {
        historico(" - Título enviado a cartório: ");
    } else {
        historico(" - Operação não prevista (Verificar): ");
    }
}

// A 356 title line: found by document, else by bank number, named by the title found.
TituloRetorno tituloReal(const CamposRetorno& c, const QString& ocorrencia)
{
    TituloRetorno t;
    t.linha = c.numero();
    t.casamento = CasamentoRetorno::DocumentoSenaoBanco;
    t.nomeDoTitulo = true;
    t.ocorrencia = ocorrencia;
    return t;
}

} // namespace

ArquivoRetorno RetReal(const QStringList& linhas, LayoutRetorno layout)
{
    ArquivoRetorno arq;
    if (layout == LayoutRetorno::Cnab240) {
        SegmentosTU(linhas, [&](const CamposRetorno& s, const CamposRetorno& u) {
            TituloRetorno t = tituloReal(s, s.texto(16, 17));
            t.nroBanco = s.texto(51, 57).trimmed();
            t.data = u.data(138, 145, "data da ocorrência inválida");
            // Only a "06" line carries a credit date; the others are credited on their own date.
            t.dtCred = t.ocorrencia == QLatin1String("06") ? u.data(146, 153, "data do crédito inválida") : t.data;
            t.valor = u.valor(78, 92, "valor pago inválido");
            // Segment U holds amounts where the CNAB 400 line has its reason: none is shown.
            acaoReal(t, QString());
            if (t.acao == AcaoRetorno::Registrar)
                t.registro = t.nroBanco;
            arq.titulos << t;
        });
        return arq;
    }
    LinhasCnab400(linhas, "CNAB 400", [&](const CamposRetorno& c) {
        TituloRetorno t = tituloReal(c, c.texto(109, 110));
        t.documento = c.texto(117, 126).trimmed();
        t.nroBanco = c.texto(38, 44).trimmed();
        t.data = c.data(111, 116, "data da ocorrência inválida");
        t.valor = c.valor(254, 266, "valor pago inválido");
        acaoReal(t, c.texto(87, 88));
        if (t.acao == AcaoRetorno::Pagar)
            t.dtCred = c.data(296, 301, "data do crédito inválida");
        else if (t.acao == AcaoRetorno::Registrar)
            t.registro = c.texto(71, 82).trimmed();
        arq.titulos << t;
    });
    return arq;
}

} // namespace nvx::receivables
