/*
 * Turns the text of a port setting into a Porta: its kind, its target and any serial or TCP
 * settings. The forms are tried in a fixed order and the first match wins, so moving a branch can
 * change what a name means. Tests run on an uppercase copy, while targets are mostly cut from the
 * trimmed original to keep their case. Malformed numbers or settings throw, but an unrecognised
 * name does not: it comes back marked as unknown.
 */
#include "platform/device/porta.h"

#include "platform/base/utf8.h"
#include "platform/device/enverror.h"

#include <QRegularExpression>

namespace nvx::device {

namespace {

// Fields go by position: speed, data bits, parity, stop bits, flow control. A blank one keeps its
// default, so "9600,,E" sets only speed and even parity. Any non-blank sixth field is an error.
ConfigSerial lerConfigSerial(const QString& nome, const QString& texto)
{
    ConfigSerial c;
    if (texto.trimmed().isEmpty())
        return c;
    const QStringList partes = texto.split(QLatin1Char(','));
    auto invalida = [&] { return ENvDevice(u8("Configuração serial inválida na porta %1").arg(nome)); };
    bool ok = true;
    for (int i = 0; i < partes.size(); ++i) {
        const QString v = partes[i].trimmed().toUpper();
        if (v.isEmpty())
            continue;
        switch (i) {
        case 0:
            c.velocidade = v.toInt(&ok);
            break;
        case 1:
            c.bitsDados = v.toInt(&ok);
            ok = ok && c.bitsDados >= 5 && c.bitsDados <= 8;
            break;
        case 2:
            if (v == QLatin1String("N"))
                c.paridade = Paridade::Nenhuma;
            else if (v == QLatin1String("E"))
                c.paridade = Paridade::Par;
            else if (v == QLatin1String("O"))
                c.paridade = Paridade::Impar;
            else
                ok = false;
            break;
        case 3:
            c.bitsParada = v.toInt(&ok);
            ok = ok && (c.bitsParada == 1 || c.bitsParada == 2);
            break;
        case 4:
            if (v == QLatin1String("HARD"))
                c.fluxo = ControleFluxo::Hardware;
            else if (v == QLatin1String("SOFT"))
                c.fluxo = ControleFluxo::Software;
            else if (v == QLatin1String("NONE"))
                c.fluxo = ControleFluxo::Nenhum;
            else
                ok = false;
            break;
        default:
            ok = false;
        }
        if (!ok)
            throw invalida();
    }
    return c;
}

// "name:settings" split at the first colon.
void separa(const QString& texto, QString& antes, QString& depois)
{
    // "host:9100" gives "host" and "9100"; without a colon the second part is empty, and callers
    // take that as not given.
    const qsizetype i = texto.indexOf(QLatin1Char(':'));
    antes = i < 0 ? texto : texto.left(i);
    depois = i < 0 ? QString() : texto.mid(i + 1);
}

} // namespace

Porta analisaPorta(const QString& nomeOriginal)
{
    Porta p;
    const QString nome = nomeOriginal.trimmed();
    const QString up = nome.toUpper();
    p.nome = nome;
    // Returned with the default kind and no target; this is not an error.
    if (nome.isEmpty() || up == QLatin1String("NULL"))
        return p;

    // Matched against the uppercase copy, so the captured settings are uppercase as well.
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)(?::(.*))?$"));
    static const QRegularExpression lpt(QStringLiteral("^LPT(\\d+)$"));
    // Tested first and by prefix alone, so even "dllout.txt" lands here and not among the files.
    if (up.startsWith(QLatin1String("DLL"))) {
        p.tipo = TNvDeviceType::dtHook;
        const qsizetype i = nome.indexOf(QLatin1Char(':'));
        p.marca = i < 0 ? QString() : nome.mid(i + 1).trimmed().toUpper();
    } else if (up.startsWith(QLatin1String("TCP:"))) {
        p.tipo = TNvDeviceType::dtTCP;
        QString portaTexto;
        // "tcp:Host:9100" gives target "Host" and port 9100; with no port, portaTcp keeps its
        // default.
        separa(nome.mid(4), p.alvo, portaTexto);
        if (!portaTexto.isEmpty()) {
            bool ok = false;
            p.portaTcp = portaTexto.toInt(&ok);
            if (!ok || p.portaTcp <= 0 || p.portaTcp > 65535)
                throw ENvDevice(u8("Porta TCP inválida em %1").arg(nome));
        }
        if (p.alvo.isEmpty())
            throw ENvDevice(u8("Endereço não informado na porta %1").arg(nome));
    } else if (up.startsWith(QLatin1String("RAW:"))) {
        p.tipo = TNvDeviceType::dtSpool;
        // "RAW:" with nothing after it leaves the target empty, just as "*" does.
        p.alvo = nome.mid(4).trimmed();
    } else if (nome == QLatin1String("*")) {
        p.tipo = TNvDeviceType::dtSpool;
    } else if (up.startsWith(QLatin1String("FILE:"))) {
        p.tipo = TNvDeviceType::dtArquivo;
        p.alvo = nome.mid(5);
    } else if (up.endsWith(QLatin1String(".TXT"))) {
        p.tipo = TNvDeviceType::dtArquivo;
        p.alvo = nome;
    } else if (up == QLatin1String("USB") || up.startsWith(QLatin1String("\\\\?\\USB"))) {
        p.tipo = TNvDeviceType::dtUSB;
        p.alvo = up == QLatin1String("USB") ? QString() : nome;
    } else if (const auto m = com.match(up); m.hasMatch()) {
        p.tipo = TNvDeviceType::dtSerial;
        // toInt() yields 0 for a number too large for an int, so the check below rejects that
        // along with COM0.
        const int n = m.captured(1).toInt();
        if (n < 1)
            throw ENvDevice(u8("Porta serial inválida: %1").arg(nome));
        // Windows counts ports from 1 and Linux from 0: COM1 becomes /dev/ttyS0.
        p.alvo = QStringLiteral("/dev/ttyS%1").arg(n - 1);
        p.serial = lerConfigSerial(nome, m.captured(2));
    } else if (const auto m = lpt.match(up); m.hasMatch()) {
        p.tipo = TNvDeviceType::dtParalela;
        const int n = m.captured(1).toInt();
        if (n < 1)
            throw ENvDevice(u8("Porta paralela inválida: %1").arg(nome));
        p.alvo = QStringLiteral("/dev/lp%1").arg(n - 1);
    } else if (nome.startsWith(QLatin1Char('/'))) {
        QString caminho, config;
        // "/dev/ttyUSB0:9600,8,N,1" splits into path and settings; the settings are read only in
        // the serial branch, which takes any path not matched as USB or parallel.
        separa(nome, caminho, config);
        p.alvo = caminho;
        if (caminho.startsWith(QLatin1String("/dev/usb/")))
            p.tipo = TNvDeviceType::dtUSB;
        else if (caminho.startsWith(QLatin1String("/dev/lp")) || caminho.startsWith(QLatin1String("/dev/parport")))
            p.tipo = TNvDeviceType::dtParalela;
        else {
            p.tipo = TNvDeviceType::dtSerial;
            p.serial = lerConfigSerial(nome, config);
        }
    } else {
        p.tipo = TNvDeviceType::dtDesconhecido;
        p.alvo = nome;
    }
    return p;
}

} // namespace nvx::device
