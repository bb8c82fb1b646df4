/*
 * Applies the titles of a bank return file to the stored ones and reports the outcome in a
 * ResultadoRetorno. The constructor walks the whole file and gathers the keys its lines will look
 * for; the first line that needs a match then loads the candidate titles once, and later lines
 * search that list. Aplica takes one line at a time, gets the positions of the matching titles
 * from casa and hands them to the routine for that kind of line. Those routines decide from the
 * stored state and the line's action whether to register, refuse or write off through `ap_`, and
 * otherwise leave a history line.
 */
#include "receivables/retornos/aplicacaonumerobanco.h"
#include "core/bib/bib_formato.h"
#include "receivables/retornos/camposretorno.h"
#include "platform/base/digitos.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"

#include <algorithm>

namespace nvx::receivables {

namespace {

// A value rounded to whole cents, halves away from zero.
qint64 centavosDe(Currency v)
{
    constexpr qint64 centavo = Currency::Scale / 100;
    const qint64 r = v.raw();
    // Integer division cuts toward zero, so a negative value is mirrored, rounded and mirrored
    // back. With raw units of a ten-thousandth, 12350 gives 124 cents and -12350 gives -124.
    return r >= 0 ? (r + centavo / 2) / centavo : -((-r + centavo / 2) / centavo);
}

// "#####0.00" of the history lines of 104, 237 and 033; "###,##0.00" of 341's.
QString valorSimples(Currency v)
{
    return Bib::FormataNumero("#####0.00", v.toDouble());
}
QString valorItau(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

bool soDigitos(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), EhDigito);
}

// 104's documents in the order its steps try them: as read, as a whole number, its
// characters 3 to 10, shifted by one place.
QStringList documentosCef(const TituloRetorno& t)
{
    const QString& doc = t.documento;
    if (doc.isEmpty())
        return {};
    // Entries may be empty; both users skip those. Gathering and matching share this list, so each
    // document tried in casa was also asked for in the load.
    return {doc, DocumentoNumerico(doc), doc.mid(2, 8), t.deslocado};
}

} // namespace

AplicacaoNumeroBanco::AplicacaoNumeroBanco(db::Connection& conexao, const ContextoRetorno& ctx, AplicacaoRetorno& ap,
                                           const QString& banco, const ArquivoRetorno& arquivo)
    : c_(conexao), ctx_(ctx), ap_(ap), banco_(banco)
{
    for (const TituloRetorno& t : arquivo.titulos)
        if (Aceita(t))
            procura(t, procurados_);
}

// Keep this in step with casa: the load is given only the keys gathered here, so each lookup made
// there needs its key added under the same case.
void AplicacaoNumeroBanco::procura(const TituloRetorno& t, TitulosDoBanco::Procurados& p)
{
    const auto poe = [](QSet<QString>& s, const QString& k) {
        if (!k.isEmpty())
            s.insert(k);
    };
    const QString& nb = t.nroBanco;
    switch (t.casamento) {
    case CasamentoRetorno::Cef:
        // The bank number is searched for inside the stored numbers, not compared whole, and the
        // fragments are grouped by their length.
        if (!nb.isEmpty())
            p.trechos[int(nb.size())].insert(nb);
        for (const QString& d : documentosCef(t))
            poe(p.documentos, d);
        break;
    case CasamentoRetorno::Bradesco237:
        poe(p.documentos, t.documento);
        poe(p.meios, nb);
        break;
    case CasamentoRetorno::Bradesco399:
        poe(p.documentos, t.documento);
        poe(p.numeros, nb);
        break;
    case CasamentoRetorno::Santander:
        poe(p.documentos, t.documento);
        poe(p.documentos, t.empresa);
        poe(p.numeros, nb);
        break;
    case CasamentoRetorno::Itau:
        poe(p.documentos, t.documento);
        poe(p.numeros, nb);
        if (nb.size() >= 11)
            p.prefixos.insert(nb.left(11));
        else if (!nb.isEmpty())
            p.todos = true;
        break;
    default:
        break;
    }
}

bool AplicacaoNumeroBanco::Aceita(const TituloRetorno& t)
{
    switch (t.casamento) {
    case CasamentoRetorno::Cef:
    case CasamentoRetorno::Bradesco237:
    case CasamentoRetorno::Bradesco399:
    case CasamentoRetorno::Santander:
    case CasamentoRetorno::Itau:
    // Lines of this kind carry only text for the history: they gather no key, and Aplica finishes
    // them before any search.
    case CasamentoRetorno::Nenhum:
        return true;
    default:
        return false;
    }
}

AplicacaoNumeroBanco::Cliente AplicacaoNumeroBanco::cliente(const TituloFin& fin)
{
    Cliente cli;
    // A title whose customer is not registered names the code it carries.
    cli.texto = (fin.clienteCodigo.isEmpty() ? fin.cliforn.trimmed() : fin.clienteCodigo) + QLatin1Char(' ') + fin.clienteNome;
    cli.spc = fin.clienteSpc;
    return cli;
}

QList<int> AplicacaoNumeroBanco::casa(const TituloRetorno& t)
{
    // Loading waits for the first line that needs a match, so a file with nothing but text lines
    // reads no titles. The positions returned refer to this list and are what `titulo`, `dtpgto`
    // and `registrado` expect.
    if (!carregado_) {
        titulos_.carrega(c_, banco_, procurados_);
        carregado_ = true;
    }
    const QString& doc = t.documento;
    const QString& nb = t.nroBanco;
    switch (t.casamento) {
    case CasamentoRetorno::Cef: {
        QList<int> l = titulos_.contendo(nb);
        // The date only separates several candidates; a single one is accepted without it. If
        // three titles contain the number and one has the line's date, that one is the match; if
        // two have it, the line is reported as duplicated; if none has it, as not found, and the
        // documents are not tried.
        if (l.size() >= 2) {
            // Told apart by the line's due date; what that leaves stands.
            l.erase(std::remove_if(l.begin(), l.end(), [&](int i) { return titulos_.dtpgto(i) != t.vencto; }), l.end());
            return l;
        }
        if (!l.isEmpty())
            return l;
        // Reached only when no stored number contains the line's. The first document that finds
        // anything ends the search, even if it finds several titles.
        for (const QString& d : documentosCef(t)) {
            if (d.isEmpty())
                continue;
            l = titulos_.porDocumento(d);
            if (!l.isEmpty())
                return l;
        }
        return l;
    }
    case CasamentoRetorno::Bradesco237:
        // A document, when present, decides alone: if it finds nothing, the bank number is not
        // tried.
        return !doc.isEmpty() ? titulos_.porDocumento(doc) : nb.isEmpty() ? QList<int>() : titulos_.porMeio(nb);
    case CasamentoRetorno::Bradesco399:
        return !doc.isEmpty() ? titulos_.porDocumento(doc) : nb.isEmpty() ? QList<int>() : titulos_.porNumero(nb);
    case CasamentoRetorno::Santander: {
        if (doc.isEmpty())
            return nb.isEmpty() ? QList<int>() : titulos_.porNumero(nb);
        QList<int> l = titulos_.porDocumento(doc);
        // Equal keys are searched once, or the same title would be listed twice and taken for a
        // duplicate. Sorting merges both results into list order, which matters because
        // porDocumento names the customer of the last one.
        if (!t.empresa.isEmpty() && t.empresa != doc) {
            l += titulos_.porDocumento(t.empresa);
            std::sort(l.begin(), l.end());
        }
        return l;
    }
    case CasamentoRetorno::Itau: {
        if (nb.isEmpty())
            return doc.isEmpty() ? QList<int>() : titulos_.porDocumento(doc);
        QList<int> l = titulos_.porNumero(nb);
        // Each step runs only if the one before found nothing: whole number, then its first 11
        // characters, then the document.
        if (l.isEmpty())
            l = titulos_.comecandoCom(nb.left(11));
        if (l.isEmpty() && !doc.isEmpty())
            l = titulos_.porDocumento(doc);
        return l;
    }
    default:
        return {};
    }
}

bool AplicacaoNumeroBanco::paga(const TituloFin& fin, const QString& vNDocto, const TituloRetorno& t, ResultadoRetorno& r)
{
    // A false answer means nothing was written off; the totals stay as they are and the callers
    // report the title as already settled.
    if (!ap_.BxRecebimento(fin, vNDocto, t.data, t.dtCred, t.valor))
        return false;
    r.totalPago += t.valor;
    ++r.baixados;
    return true;
}

void AplicacaoNumeroBanco::desconto(const QString& nome, Currency antes, Currency pago, ResultadoRetorno& r)
{
    // `antes` comes from the title as read before the write-off. With 100,00 due and 99,996 paid,
    // the difference of 0,004 becomes 0,0041 and rounds to no cents, so nothing is reported; with
    // 95,00 paid the line shows a discount of 5,00.
    if (pago >= antes)
        return;
    // Rounded to cents after adding a ten-thousandth: 0,004 below is no discount.
    const qint64 centavos = centavosDe(antes - pago + Currency::fromRaw(1));
    if (centavos > 0)
        r.historico << nome + u8(" - Título baixado com desconto (Verificar):") + QStringLiteral(" Valor: ") + valorSimples(pago)
                + QStringLiteral(" Desconto: ") + valorSimples(Currency::fromRaw(centavos * (Currency::Scale / 100)));
}

void AplicacaoNumeroBanco::spc(const Cliente& cli, ResultadoRetorno& r)
{
    if (!cli.spc)
        return;
    r.historico << QStringLiteral("Baixa de cliente no SPC - ") + cli.texto;
    r.clientesSpc = true;
}

void AplicacaoNumeroBanco::Aplica(const TituloRetorno& t, ResultadoRetorno& r)
{
    if (t.casamento == CasamentoRetorno::Nenhum) {
        r.historico << t.referencia + t.texto;
        return;
    }
    const QList<int> achados = casa(t);
    // Titles of 237, 399 and Santander share the last routine; it tells Santander apart again by
    // `casamento`.
    if (t.casamento == CasamentoRetorno::Cef)
        cef(t, achados, r);
    else if (t.casamento == CasamentoRetorno::Itau)
        itau(t, achados, r);
    else
        porDocumento(t, achados, r);
}

void AplicacaoNumeroBanco::cef(const TituloRetorno& t, const QList<int>& achados, ResultadoRetorno& r)
{
    const QString& ref = t.referencia;
    if (achados.isEmpty()) {
        r.historico << ref + u8(" - Título não encontrado");
        return;
    }
    // The customer of the first title found; when it is the only one, the match.
    const TituloFin fin = titulos_.titulo(c_, achados.first());
    const Cliente cli = cliente(fin);
    if (achados.size() > 1) {
        r.historico << ref + u8(" - Título duplicado - ") + cli.texto;
        return;
    }
    const int i = achados.first();
    const auto jaBaixado = [&] {
        r.historico << ref + u8(" - Boleto já baixado - ") + cli.texto;
        r.jaBaixados = true;
    };
    // The stored state is tested before the action, so a title that is no longer open is neither
    // registered, refused nor paid again.
    if (fin.baixa != QLatin1String("N")) {
        jaBaixado();
    } else if (t.acao == AcaoRetorno::Registrar) {
        ap_.Registra(fin, t.registro);
        // The list was loaded once for the whole file, so it is told of the registration for the
        // lines still to come.
        titulos_.registrado(i, t.registro);
    } else if (t.acao == AcaoRetorno::Recusar) {
        ap_.BxRecusado(fin);
        r.historico << ref + QStringLiteral(" - Recusado: ") + t.motivo;
    } else if (fin.nominal == QLatin1String("UNICA") && fin.vlpgto != t.valor) {
        // A single payment of another value is left open, to be written off by hand.
        r.historico << ref + u8(" - Parcela única paga com valor diferente. Baixar Manual:") + u8(" Valor Título: ")
                + valorSimples(fin.vlpgto) + QStringLiteral(" Valor Pago: ") + valorSimples(t.valor);
    } else if (paga(fin, fin.ndocto, t, r)) {
        // Any action other than Registrar or Recusar arrives here as a payment, unlike in
        // porDocumento, which asks for Pagar explicitly.
        desconto(ref, fin.vlpgto, t.valor, r);
    } else {
        jaBaixado();
    }
    // Runs for each line with a single match, whichever branch it took; lines not found or
    // duplicated have returned before.
    spc(cli, r);
}

// Banks 237, 399, 033 and 353: the title found by its document or bank number, its
// status word telling what to do.
void AplicacaoNumeroBanco::porDocumento(const TituloRetorno& t, const QList<int>& achados, ResultadoRetorno& r)
{
    const bool santander = t.casamento == CasamentoRetorno::Santander;
    const QString& doc = t.documento;
    if (achados.isEmpty()) {
        // Here the bank closing a title that is not in the list gets a wording of its own, with
        // the line's reason in place of its status.
        if (santander && t.status == u8("Baixa automática"))
            r.historico << doc + u8(" - Não encontrado - Baixa automática após 29 dias ou Solicitada ") + t.motivo;
        else
            r.historico << doc + u8(" - Título não encontrado - ") + t.status;
        return;
    }
    // The customer of the last title found; when it is the only one, the match.
    const TituloFin fin = titulos_.titulo(c_, achados.last());
    const Cliente cli = cliente(fin);
    if (achados.size() > 1) {
        r.historico << doc + QStringLiteral(" - Boleto Duplicado - ") + cli.texto;
        r.jaBaixados = true;
        return;
    }
    const int i = achados.first();
    // Messages from here on name the stored document, since a line matched by its bank number may
    // carry none.
    const QString& nome = fin.ndocto;
    const QString jaBaixado = nome + u8(" - Boleto já baixado - ") + cli.texto;
    if (fin.baixa != QLatin1String("N")) {
        r.historico << jaBaixado;
    } else if (t.acao == AcaoRetorno::Registrar) {
        ap_.Registra(fin, t.registro);
        titulos_.registrado(i, t.registro);
    } else if (t.acao == AcaoRetorno::Recusar) {
        ap_.BxRecusado(fin);
        r.historico << t.nroBanco + t.texto;
    } else if (t.acao == AcaoRetorno::Pagar) {
        if (!paga(fin, nome, t, r)) {
            r.historico << jaBaixado;
        } else {
            // Reached only after a successful write-off, so a refused payment never reports a
            // discount.
            desconto(nome, fin.vlpgto, t.valor, r);
            if (santander)
                spc(cli, r);
        }
    } else {
        r.historico << nome + t.texto;
    }
    // 033 checks the customer only on a write-off; 237 and 399 on every matched line.
    if (!santander)
        spc(cli, r);
}

void AplicacaoNumeroBanco::itau(const TituloRetorno& t, const QList<int>& achados, ResultadoRetorno& r)
{
    const QString& nb = t.nroBanco;
    const QString valorBanco = QStringLiteral(" - Valor: ") + valorItau(t.valorTitulo);
    if (achados.size() > 1) {
        r.historico << nb + QStringLiteral(" - Foram encontrados mais de 1 boleto com este número");
        return;
    }
    if (achados.isEmpty()) {
        // A line without a title may still belong to a web order. Answers 0, 1 and 2 are outcomes,
        // and any other value is printed as the order's number.
        switch (const int site = confirmaSite(t)) {
        case 0:
            r.historico << nb + u8(" - Título não encontrado") + valorBanco;
            break;
        case 1:
            r.historico << nb + u8(" - Pedido de site já autorizado ou faturado") + valorBanco;
            break;
        case 2:
            r.historico << nb + u8(" - Boleto com valor diferente do Pedido do site") + valorBanco;
            break;
        default:
            r.historico << nb + QStringLiteral(" - Boleto do Site Baixado - Pedido: ") + QString::number(site) + valorBanco;
        }
        return;
    }
    const int i = achados.first();
    const TituloFin fin = titulos_.titulo(c_, i);
    const QString jaBaixado = nb + u8(" - Título já baixado") + valorBanco;
    // Occurrence 02 passes even when the title is no longer open, so it can still reach the value
    // check and the actions below. A closed title with any other occurrence stops here.
    if (fin.baixa != QLatin1String("N") && t.ocorrencia != QLatin1String("02")) {
        r.historico << jaBaixado;
    } else if (centavosDe(t.valorTitulo) != centavosDe(fin.vlpgto)) {
        r.historico << nb + u8(" - Título encontrado com valor diferente - Vl Banco:") + valorItau(t.valorTitulo)
                + QStringLiteral("  Vl Original: ") + valorItau(fin.vlpgto);
    } else if (t.acao == AcaoRetorno::Registrar) {
        ap_.Registra(fin, t.registro);
        titulos_.registrado(i, t.registro);
    } else if (t.acao == AcaoRetorno::Recusar) {
        ap_.BxRecusado(fin);
        r.historico << nb + t.texto;
    } else if (t.acao == AcaoRetorno::Pagar) {
        // The check above compared the title's value, not the amount paid, so a payment with a
        // discount passes; unlike the other routines, this one reports no discount and makes no
        // SPC check.
        if (!paga(fin, fin.ndocto, t, r))
            r.historico << jaBaixado;
    } else {
        r.historico << nb + t.texto;
    }
}

// A line that matches no title may pay a web-shop order, when its bank number has the
// web-shop form: a wallet and, at 4-11, the number of a boleto-paid web order.
int AplicacaoNumeroBanco::confirmaSite(const TituloRetorno& t)
{
    const QString& nb = t.nroBanco;
    if (!ctx_.confirmaSite || nb.size() < 11 || !soDigitos(nb.left(3)) || !soDigitos(nb.mid(3, 8)))
        return 0;
    // For a number starting 10900012345, the wallet is 109 and the order 12345. Eight digits
    // always fit an int, and the test above has made sure that they are digits.
    const int nsite = nb.mid(3, 8).toInt();
    // The order must exist with one of these two payment forms before the callback is asked;
    // otherwise the answer is 0, which itau reports as not found.
    if (nsite <= 0
        || c_.scalar(QStringLiteral("select count(*) from ctrped where nsite=? and fpg in ('BS','BR')"), {nsite}).toInt() == 0)
        return 0;
    return ctx_.confirmaSite(nb, t.data, t.dtCred, t.valorTitulo, t.valor);
}

} // namespace nvx::receivables
