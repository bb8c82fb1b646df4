/*
 * Lists CUPS queues, finds one by name and submits jobs. Listing, the default lookup and both
 * senders first check their member of one shared service and call it when set; otherwise they open
 * a connection for that call alone. The name lookup works on the list. Both senders meet in one
 * routine that creates the job, streams its data and checks the final answer, turning a failure
 * into an exception.
 */
#include "platform/device/cupsfilas.h"

#include "platform/base/utf8.h"
#include "platform/device/enverror.h"

#include <algorithm>
#include <cups/cups.h>
#include <initializer_list>
#include <utility>

namespace nvx::device {

namespace {

// Built on first use and shared by the whole process; no lock guards it, so replacing it while
// another thread calls in is a race.
CupsServico& servico()
{
    static CupsServico s;
    return s;
}

// A connection to the CUPS server that gives up after the time-out.
struct Conexao {
    explicit Conexao(int timeoutMs)
    {
        // The limit is in milliseconds for connecting, but in whole seconds for later traffic:
        // 2500 becomes 2, and 400 is raised from 0 to 1. The callback's 0 tells CUPS to give up
        // instead of waiting again.
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, nullptr);
        if (http)
            httpSetTimeout(http, std::max(1, timeoutMs / 1000), [](http_t*, void*) { return 0; }, nullptr);
    }
    ~Conexao()
    {
        if (http)
            httpClose(http);
    }
    http_t* http = nullptr;
};

QString erroCups()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// One job of `dados` on the queue, with its options; raises ENvDevice (`prefixo` and
// the reason) unless the queue accepted all of it.
void enviaTrabalho(const QString& prefixo, const QString& fila, const QString& titulo, const QByteArray& dados,
                   const char* formato, std::initializer_list<std::pair<const char*, QByteArray>> opcoesJob,
                   int timeoutMs)
{
    const auto falha = [&](const QString& detalhe) { return ENvDevice(prefixo + detalhe); };
    Conexao c(timeoutMs);
    if (!c.http)
        throw falha(u8("servidor de impressão não responde"));
    const QByteArray f = fila.toUtf8();
    const QByteArray t = titulo.toUtf8();
    // cupsAddOption() reallocates this array as it grows; it is freed right after the job is
    // created, ahead of any throw below.
    cups_option_t* opcoes = nullptr;
    int nOpcoes = 0;
    for (const auto& [nome, valor] : opcoesJob)
        nOpcoes = cupsAddOption(nome, valor.constData(), nOpcoes, &opcoes);
    const int job = cupsCreateJob(c.http, f.constData(), t.constData(), nOpcoes, opcoes);
    cupsFreeOptions(nOpcoes, opcoes);
    if (job <= 0)
        throw falha(erroCups());
    if (cupsStartDocument(c.http, f.constData(), job, t.constData(), formato, 1) != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(c.http, dados.constData(), size_t(dados.size())) != HTTP_STATUS_CONTINUE) {
        // The job already exists on the server by now, so it is cancelled rather than left there
        // with partial data.
        cupsFinishDocument(c.http, f.constData());
        cupsCancelJob2(c.http, f.constData(), job, 0);
        throw falha(erroCups());
    }
    // The server's verdict on the document arrives only here; data written without error may still
    // be refused.
    if (cupsFinishDocument(c.http, f.constData()) != IPP_STATUS_OK)
        throw falha(erroCups());
}

} // namespace

void setCupsServico(CupsServico s)
{
    // The whole struct is replaced: a member left empty goes back to CUPS even if an earlier call
    // had set it.
    servico() = std::move(s);
}

QStringList cupsFilas(int timeoutMs)
{
    if (servico().filas)
        return servico().filas();
    Conexao c(timeoutMs);
    QStringList nomes;
    // A server that does not answer gives an empty list, just like one without queues.
    if (!c.http)
        return nomes;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(c.http, &dests);
    // Entries with an instance are saved option sets of a queue, so skipping them lists each queue
    // once.
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance)
            nomes << QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    return nomes;
}

QString cupsFilaPadrao(int timeoutMs)
{
    if (servico().filaPadrao)
        return servico().filaPadrao();
    Conexao c(timeoutMs);
    if (!c.http)
        return {};
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(c.http, &dests);
    QString padrao;
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests))
        padrao = QString::fromUtf8(d->name);
    cupsFreeDests(n, dests);
    return padrao;
}

QString procuraFilaCups(const QString& nome, int timeoutMs)
{
    const QStringList filas = cupsFilas(timeoutMs);
    if (filas.contains(nome))
        return nome;
    // For "\\srv\Laser" the search from index 2 finds the backslash at 5, leaving "Laser"; without
    // that second backslash the name stays whole. The result carries the spelling CUPS uses, not
    // the caller's.
    QString curto = nome.trimmed();
    if (curto.startsWith(QLatin1String("\\\\"))) {
        const qsizetype i = curto.indexOf(QLatin1Char('\\'), 2);
        curto = i < 0 ? curto : curto.mid(i + 1);
    }
    for (const QString& f : filas)
        if (f.compare(curto, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

void enviaTrabalhoRaw(const QString& porta, const QString& fila, const QString& titulo, const QByteArray& dados,
                      int timeoutMs)
{
    if (servico().enviaRaw) {
        servico().enviaRaw(fila, titulo, dados);
        return;
    }
    const QString prefixo = u8("Erro ao enviar para a impressora %1 (porta %2): ").arg(fila, porta);
    enviaTrabalho(prefixo, fila, titulo, dados, CUPS_FORMAT_RAW, {{"raw", "true"}}, timeoutMs);
}

void enviaDocumento(const QString& fila, const QString& titulo, const QByteArray& dados, const QString& formato,
                    int copias, int timeoutMs)
{
    if (servico().enviaDocumento) {
        servico().enviaDocumento(fila, titulo, dados, formato, copias);
        return;
    }
    const QString prefixo = u8("Erro ao enviar para a impressora %1: ").arg(fila);
    // The temporary holding the format text lives until the call ends, so its pointer stays valid.
    // A count of 0 or less is sent as 1.
    enviaTrabalho(prefixo, fila, titulo, dados, formato.toUtf8().constData(),
                  {{"copies", QByteArray::number(std::max(1, copias))}, {"sides", "one-sided"}}, timeoutMs);
}

} // namespace nvx::device
