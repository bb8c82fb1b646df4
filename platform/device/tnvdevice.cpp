/*
 * Carries bytes to and from whatever the port name selects, behind one set of calls. The order is
 * setPorta, ativar, sends and reads, then desativar; the port stays fixed while the device is
 * active. Activation builds the transport for the port type, while hook ports go to the caller's
 * handlers and the null port has neither. Both read calls share one loop, and bytes beyond an
 * answer wait in pendente_ for the next read.
 */
#include "platform/device/tnvdevice.h"

#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/cupstransport.h"
#include "platform/device/enverror.h"
#include "platform/device/filetransport.h"
#include "platform/device/serialtransport.h"
#include "platform/device/sockettransport.h"

#include <QDeadlineTimer>
#include <QThread>

namespace nvx::device {

// The setting is in seconds: the default of 5 gives 5000 ms, and zero or less is raised to 1000
// ms.
TNvDevice::TNvDevice()
    : timeOut_(1000 * std::max(1, installSettings().intValue(QStringLiteral("Dispositivo/TempoLimite"), 5)))
{
}

TNvDevice::~TNvDevice()
{
    // Closing can run a caller's handler, and an exception leaving a destructor would end the
    // program.
    try {
        desativar();
    } catch (...) {
    }
}

void TNvDevice::setPorta(const QString& nome)
{
    // Repeating the current name is accepted even while active, since nothing changes.
    if (nome.trimmed() == porta_.nome)
        return;
    if (ativo_)
        throw ENvDevice(u8("Não é possível mudar a porta %1 com o dispositivo ativo").arg(porta_.nome));
    // A name that cannot be parsed throws before the assignment, so the previous port stays.
    porta_ = analisaPorta(nome);
}

// A USB target that starts with a slash is already a device path. Otherwise the device is searched
// for by target and wanted kind, and an empty result means none was found.
QString TNvDevice::caminhoUSB() const
{
    if (porta_.tipo == TNvDeviceType::dtUSB && !porta_.alvo.startsWith(QLatin1Char('/')))
        return procuraDispositivoUSB(porta_.alvo, procurado_);
    return porta_.alvo;
}

void TNvDevice::ativar()
{
    if (ativo_)
        return;
    const QString& nome = porta_.nome;
    std::unique_ptr<DeviceTransport> t;
    switch (porta_.tipo) {
    case TNvDeviceType::dtNenhum:
        break;
    case TNvDeviceType::dtHook:
        if (hook_.abrir)
            hook_.abrir(nome);
        break;
    case TNvDeviceType::dtSerial:
        t = std::make_unique<SerialTransport>(nome, porta_.alvo, porta_.serial);
        break;
    case TNvDeviceType::dtTCP:
        t = std::make_unique<SocketTransport>(nome, porta_.alvo, porta_.portaTcp);
        break;
    case TNvDeviceType::dtParalela:
        t = std::make_unique<FileTransport>(nome, porta_.alvo, true);
        break;
    case TNvDeviceType::dtUSB: {
        const QString caminho = caminhoUSB();
        if (caminho.isEmpty())
            throw ENvDevice(u8("Nenhuma impressora USB encontrada (porta %1)").arg(nome));
        t = std::make_unique<FileTransport>(nome, caminho, true);
        break;
    }
    case TNvDeviceType::dtArquivo:
        t = std::make_unique<FileTransport>(nome, porta_.alvo, false);
        break;
    case TNvDeviceType::dtSpool:
        t = std::make_unique<CupsTransport>(nome, porta_.alvo, nomeDocumento_.isEmpty() ? nome : nomeDocumento_);
        break;
    case TNvDeviceType::dtDesconhecido:
        // The name of an installed printer.
        if (procuraFilaCups(porta_.alvo, timeOut_).isEmpty())
            throw ENvDevice(u8("Porta desconhecida ou impressora não encontrada [%1]").arg(nome));
        t = std::make_unique<CupsTransport>(nome, porta_.alvo, nomeDocumento_.isEmpty() ? nome : nomeDocumento_);
        break;
    }
    // The members change only after the transport has opened, so a failed opening leaves the
    // device inactive.
    if (t)
        t->abrir(timeOut_);
    transporte_ = std::move(t);
    pendente_.clear();
    ativo_ = true;
}

void TNvDevice::desativar()
{
    if (!ativo_)
        return;
    // Cleared before closing, so the device counts as inactive even if closing throws.
    ativo_ = false;
    pendente_.clear();
    if (transporte_) {
        transporte_->fechar();
        transporte_.reset();
    } else if (porta_.tipo == TNvDeviceType::dtHook && hook_.fechar) {
        hook_.fechar();
    }
}

void TNvDevice::enviaString(const QByteArray& dados)
{
    if (!ativo_)
        throw ENvDevice(u8("Porta %1 não está aberta").arg(porta_.nome));
    if (dados.isEmpty())
        return;
    if (porta_.tipo == TNvDeviceType::dtHook) {
        if (hook_.escrever)
            hook_.escrever(dados);
        return;
    }
    if (!transporte_)
        return; // NULL
    if (intervalo_ <= 0) {
        transporte_->escrever(dados, timeOut_);
        return;
    }
    // The timeout applies to each byte and a pause follows each one: 10 bytes at 5 ms take at
    // least 50 ms.
    for (char c : dados) {
        transporte_->escrever(QByteArray(1, c), timeOut_);
        QThread::msleep(ulong(intervalo_));
    }
}

void TNvDevice::tempoEsgotado() const
{
    throw ENvDevice(u8("Tempo esgotado aguardando resposta da porta %1").arg(porta_.nome));
}

QByteArray TNvDevice::le(int quantidade, char terminador, bool ateTerminador, int timeoutMs)
{
    if (!ativo_)
        throw ENvDevice(u8("Porta %1 não está aberta").arg(porta_.nome));
    const bool hook = porta_.tipo == TNvDeviceType::dtHook;
    if (!hook && !(transporte_ && transporte_->podeLer()))
        throw ENvDevice(u8("A porta %1 não permite leitura").arg(porta_.nome));
    // A negative time would make QDeadlineTimer never expire.
    QDeadlineTimer prazo(std::max(0, timeoutMs));
    QByteArray& buf = pendente_;
    for (;;) {
        // The buffer is examined before the deadline, so an answer already held is returned even
        // with a timeout of zero.
        if (ateTerminador) {
            const qsizetype i = buf.indexOf(terminador);
            if (i >= 0) {
                const QByteArray resposta = buf.left(i);
                buf.remove(0, i + 1);
                return resposta;
            }
        } else if (buf.size() >= quantidade) {
            const QByteArray resposta = buf.left(quantidade);
            buf.remove(0, quantidade);
            return resposta;
        }
        if (prazo.hasExpired())
            tempoEsgotado();
        const int resta = int(prazo.remainingTime());
        if (hook) {
            const QByteArray chegou = hook_.ler ? hook_.ler(resta) : QByteArray();
            if (chegou.isEmpty()) {
                // Without a read handler nothing can arrive, so there is no point in waiting.
                if (!hook_.ler)
                    tempoEsgotado();
                QThread::msleep(10);
            }
            buf += chegou;
        } else {
            // A counted read asks just for what is missing (3 wanted, 1 held: 2). A search for the
            // terminator asks for up to 256, and any surplus stays buffered.
            buf += transporte_->ler(ateTerminador ? 256 : int(quantidade - buf.size()), resta);
        }
    }
}

QByteArray TNvDevice::leString(int quantidade, int timeoutMs)
{
    return le(std::max(0, quantidade), 0, false, timeoutMs);
}

QByteArray TNvDevice::leAte(char terminador, int timeoutMs)
{
    return le(0, terminador, true, timeoutMs);
}

void TNvDevice::limpaBuffer()
{
    // Unread bytes can sit both here and in the transport.
    pendente_.clear();
    if (transporte_)
        transporte_->limpaEntrada();
}

IdentificacaoUSB TNvDevice::detectarUSB() const
{
    if (porta_.tipo != TNvDeviceType::dtSerial && porta_.tipo != TNvDeviceType::dtUSB)
        return {};
    const QString caminho = caminhoUSB();
    return caminho.isEmpty() ? IdentificacaoUSB{} : identificaUSB(usbIdDoDispositivo(caminho));
}

} // namespace nvx::device
