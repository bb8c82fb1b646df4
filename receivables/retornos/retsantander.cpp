// The reader of banks 033 and 353 (CNAB 400): every paid title is credited on the
// next business day after the header's date; each title is found by its document or
// the company's number, or by its bank number when the bank echoes no document.
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

namespace nvx::receivables {

namespace {

// The words returned here are compared literally in RetSantander to choose the action, so a word
// changed here must be changed there too. "Cartório" and the text for unforeseen codes have no
// branch of their own and both end in TextoStatusRetorno.
QString statusSantander(const QString& o)
{
    if (o == QLatin1String("02"))
        return QStringLiteral("Aceito");
    if (o == QLatin1String("03"))
        return QStringLiteral("Recusado");
    if (o == QLatin1String("06") || o == QLatin1String("07") || o == QLatin1String("08"))
        return QStringLiteral("Liquidado");
    if (o == QLatin1String("21"))
        return u8("Cartório");
    if (o == QLatin1String("09") || o == QLatin1String("10"))
        return u8("Baixa automática");
    return u8("Operação não prevista - Verificar tabela do banco");
}

// The caller's proximoDiaUtil decides when it is set. Without it only weekends are skipped, since
// dayOfWeek() gives 6 and 7 for Saturday and Sunday, and holidays count as working days. A date
// that already falls on a weekday comes back unchanged.
QDate diaUtil(const QDate& d, const OpcoesRetorno& opcoes)
{
    if (opcoes.proximoDiaUtil)
        return opcoes.proximoDiaUtil(d);
    QDate r = d;
    while (r.dayOfWeek() > 5)
        r = r.addDays(1);
    return r;
}

} // namespace

ArquivoRetorno RetSantander(const QStringList& linhas, LayoutRetorno layout, const OpcoesRetorno& opcoes)
{
    if (layout != LayoutRetorno::Cnab400)
        throw ErroRetorno(u8("Este banco envia retorno somente em CNAB 400."));
    ArquivoRetorno arq;
    // Must come before the header is taken, because first() needs a non-empty list.
    if (linhas.isEmpty())
        return arq;
    const CamposRetorno cabecalho(linhas.first(), 1);
    QDate credito;
    LinhasCnab400(linhas, "CNAB 400", [&](const CamposRetorno& c) {
        TituloRetorno t;
        t.linha = c.numero();
        t.casamento = CasamentoRetorno::Santander;
        t.ocorrencia = c.texto(109, 110);
        t.status = statusSantander(t.ocorrencia);
        t.documento = c.texto(38, 47).trimmed();
        t.empresa = c.texto(116, 125).trimmed();
        t.nroBanco = c.texto(63, 69).trimmed();
        t.motivo = MotivoRetorno(c.texto(137, 139).trimmed());
        t.nomeDoTitulo = true;
        const QString& s = t.status;
        if (s == QLatin1String("Liquidado")) {
            t.acao = AcaoRetorno::Pagar;
            t.data = c.data(111, 116, "data da ocorrência inválida");
            // Worked out at the first paid line and reused for the rest, so a file without paid
            // lines never has its header date read. A header dated Friday gives Saturday after
            // addDays(1), and diaUtil then moves it to Monday when no proximoDiaUtil is set.
            if (!credito.isValid())
                credito = diaUtil(cabecalho.data(95, 100, "data do arquivo inválida").addDays(1), opcoes);
            t.dtCred = credito;
            t.valor = c.valor(254, 266, "valor pago inválido");
        } else if (s == QLatin1String("Aceito")) {
            t.acao = AcaoRetorno::Registrar;
            t.registro = t.nroBanco;
        } else if (s == QLatin1String("Recusado")) {
            t.acao = AcaoRetorno::Recusar;
            t.nomePeloBanco = true;
            t.texto = u8(" - Recusado: ") + t.motivo;
        } else if (s == u8("Baixa automática")) {
            // acao is not set in this branch or the next: it keeps its default, Historico, so
            // these lines only leave a history text.
            t.texto = u8(" - Baixa automática após 29 dias ou Solicitada ") + t.motivo;
        } else {
            t.texto = TextoStatusRetorno(s, t.motivo);
        }
        arq.titulos << t;
    });
    return arq;
}

} // namespace nvx::receivables
