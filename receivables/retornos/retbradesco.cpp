// The reader of banks 237 and 399 (CNAB 400): the header tells the bank and gives the
// credit date of the whole file; each title is found by its document, or by its bank
// number when the bank echoes no document.
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

namespace nvx::receivables {

namespace {

// Turns the code into a status word, and RetBradesco picks the action by comparing that word. A
// text compared there and changed only here would drop its titles into the last branch.
QString statusBradesco(const QString& o, bool b399)
{
    const auto em = [&](std::initializer_list<const char*> codigos) {
        for (const char* c : codigos)
            if (o == QLatin1String(c))
                return true;
        return false;
    };
    if (o == QLatin1String("02"))
        return QStringLiteral("Aceito");
    if (o == QLatin1String("03"))
        return QStringLiteral("Recusado");
    // Bank 399 has four paid codes more than 237: a "15" pays in a 399 file but in a 237 file
    // falls through to the last text.
    if (b399 ? em({"06", "07", "15", "16", "32", "33", "36"}) : em({"06", "07", "16"}))
        return QStringLiteral("Liquidado");
    // The notary code depends on the bank: "23" is the one of 237, while in a 399 file it reaches
    // the last text.
    if (o == QLatin1String(b399 ? "17" : "23"))
        return u8("Cartório");
    if (!b399 && o == QLatin1String("27"))
        return QStringLiteral("Baixa Rejeitada");
    if (em({"09", "10"}))
        return QStringLiteral("Baixa Solicitada");
    return u8("Operação não prevista - Verificar tabela do banco");
}

} // namespace

ArquivoRetorno RetBradesco(const QStringList& linhas, LayoutRetorno layout)
{
    if (layout != LayoutRetorno::Cnab400)
        throw ErroRetorno(u8("Este banco envia retorno somente em CNAB 400."));
    ArquivoRetorno arq;
    // linhas.first() below needs a line to exist, so an empty file answers no titles.
    if (linhas.isEmpty())
        return arq;
    const CamposRetorno cabecalho(linhas.first(), 1);
    // Any value other than "399" here, blanks included, makes the file be read with the positions
    // and codes of 237.
    const bool b399 = cabecalho.texto(77, 79) == QLatin1String("399");
    // The credit date of every paid title, read when the first one needs it.
    const int credito = b399 ? 120 : 380;
    LinhasCnab400(linhas, "CNAB 400", [&](const CamposRetorno& c) {
        TituloRetorno t;
        t.linha = c.numero();
        t.casamento = b399 ? CasamentoRetorno::Bradesco399 : CasamentoRetorno::Bradesco237;
        t.ocorrencia = c.texto(109, 110);
        t.status = statusBradesco(t.ocorrencia, b399);
        t.documento = c.texto(38, 47).trimmed();
        t.nroBanco = (b399 ? c.texto(127, 137) : c.texto(73, 82)).trimmed();
        t.motivo = MotivoRetorno(b399 ? c.texto(302, 303) : c.texto(87, 88));
        t.nomeDoTitulo = true;
        const QString& s = t.status;
        if (s == QLatin1String("Liquidado")) {
            t.acao = AcaoRetorno::Pagar;
            t.data = c.data(147, 152, "data da ocorrência inválida");
            // The date comes from the header, six characters from credito on: 120 to 125 in a 399
            // file, 380 to 385 in a 237 one.
            t.dtCred = cabecalho.data(credito, credito + 5, "data do crédito inválida");
            t.valor = c.valor(254, 266, "valor pago inválido");
        } else if (s == QLatin1String("Aceito")) {
            t.acao = AcaoRetorno::Registrar;
            // For 237 this is two characters longer at the front than nroBanco, which starts at
            // 73; for 399 both are the same field.
            t.registro = (b399 ? c.texto(127, 137) : c.texto(71, 82)).trimmed();
        } else if (s == QLatin1String("Recusado")) {
            t.acao = AcaoRetorno::Recusar;
            t.nomePeloBanco = true;
            t.texto = u8(" - Recusado: ") + c.texto(87, 88);
        } else if (s == QLatin1String("Baixa Solicitada")) {
            t.texto = u8(" - Baixa Banco/Solicitada ") + t.motivo;
        } else if (s == QLatin1String("Baixa Rejeitada")) {
            t.texto = u8(" - Baixa Rejeitada (Verificar) ") + t.motivo;
        } else {
            // Reached by "Cartório" and by the codes that statusBradesco does not foresee.
            t.texto = TextoStatusRetorno(s, t.motivo);
        }
        arq.titulos << t;
    });
    return arq;
}

} // namespace nvx::receivables
