// The CNAB 400 readers of banks 479, 409 and 422: one line per title, the title found
// by the document the program sent, the banks differing in a few positions and texts.
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

namespace nvx::receivables {

namespace {

struct RegrasDocumento400 {
    int vencimento = 0;             // first position of the due date; 0: none read, no date test
    bool vencimentoOuOcorrencia = false; // an unreadable due date takes the occurrence date
    int credito = 0;                // first position of the credit date of a paid line; 0: the day after
    int registroFim = 0;            // "02": NROBANCO from 63 to here
    const char* baixado = "";       // the text of "09"
    const char* baixa10 = "";       // the text of "10"
    const char* cartorio = "";      // the notary code
};

ArquivoRetorno leDocumento400(const QStringList& linhas, LayoutRetorno layout, const RegrasDocumento400& r)
{
    if (layout != LayoutRetorno::Cnab400)
        throw ErroRetorno(u8("Este banco envia retorno somente em CNAB 400."));
    ArquivoRetorno arq;
    LinhasCnab400(linhas, "CNAB 400", [&](const CamposRetorno& c) {
        TituloRetorno t;
        t.linha = c.numero();
        t.ocorrencia = c.texto(109, 110);
        t.documento = c.texto(117, 126).trimmed();
        t.data = c.data(111, 116, "data da ocorrência inválida");
        if (r.vencimento > 0) {
            t.vencto = c.dataOuNula(r.vencimento, r.vencimento + 5);
            if (!t.vencto.isValid())
                t.vencto = r.vencimentoOuOcorrencia ? t.data : c.data(r.vencimento, r.vencimento + 5, "data de vencimento inválida");
        }
        t.valor = c.valor(254, 266, "valor pago inválido");
        const QString motivo = c.texto(87, 88);
        const auto historico = [&](const char* texto) {
            t.acao = AcaoRetorno::Historico;
            t.texto = u8(texto) + motivo;
        };
        if (t.ocorrencia == QLatin1String("02")) {
            t.acao = AcaoRetorno::Registrar;
            t.registro = c.texto(63, r.registroFim).trimmed();
        } else if (t.ocorrencia == QLatin1String("03")) {
            historico(" - Recusado: ");
            t.acao = AcaoRetorno::Recusar;
        } else if (t.ocorrencia == QLatin1String("06")) {
            t.acao = AcaoRetorno::Pagar;
            t.dtCred = r.credito > 0 ? c.data(r.credito, r.credito + 5, "data do crédito inválida") : t.data.addDays(1);
        } else if (t.ocorrencia == QLatin1String("09")) {
            historico(r.baixado);
        } else if (t.ocorrencia == QLatin1String("10")) {
            historico(r.baixa10);
        } else if (t.ocorrencia == QLatin1String(r.cartorio)) {
            historico(" - Título enviado a cartório: ");
        } else {
            historico(" - Operação não prevista (Verificar): ");
        }
        arq.titulos << t;
    });
    return arq;
}

} // namespace

ArquivoRetorno RetBBoston(const QStringList& linhas, LayoutRetorno layout)
{
    RegrasDocumento400 r;
    r.vencimento = 147;
    r.credito = 286;
    r.registroFim = 71;
    r.baixado = " - Baixado: ";
    r.baixa10 = " - Baixa Rejeitada (Verificar): ";
    r.cartorio = "33";
    return leDocumento400(linhas, layout, r);
}

// Bank 409 carries no due date that is read: its titles are matched without the date
// test, and its credit date is the day after the occurrence on every line.
ArquivoRetorno RetUnibanco(const QStringList& linhas, LayoutRetorno layout)
{
    RegrasDocumento400 r;
    r.registroFim = 73;
    r.baixado = " - Baixado automaticamente: ";
    r.baixa10 = " - Baixa solicitada: ";
    r.cartorio = "20";
    return leDocumento400(linhas, layout, r);
}

ArquivoRetorno RetSafra(const QStringList& linhas, LayoutRetorno layout)
{
    RegrasDocumento400 r;
    r.vencimento = 147;
    r.vencimentoOuOcorrencia = true;
    r.credito = 296;
    r.registroFim = 71;
    r.baixado = " - Baixado automaticamente: ";
    r.baixa10 = " - Baixa solicitada: ";
    r.cartorio = "23";
    return leDocumento400(linhas, layout, r);
}

} // namespace nvx::receivables
