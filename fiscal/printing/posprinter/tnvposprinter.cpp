/*
 * Turns tagged text into bytes for the selected printer model and sends them to the device.
 * Imprimir joins the queued lines with its text, converts the code page, unifies line breaks and
 * has the tag processor call back into traduzirTag and traduzirTagBloco, then enviarStringDevice
 * adds the start-up bytes when they are due. The commands come from a dialect object that
 * setModelo replaces. Translating tags also changes the shared font, alignment and configuration,
 * so the result of one tag can depend on earlier ones. Ativar has to come before printing unless
 * ControlePorta lets Imprimir call it.
 */
#include "fiscal/printing/posprinter/tnvposprinter.h"

#include "fiscal/printing/imagem/nvimage.h"
#include "fiscal/printing/posprinter/eposprinterexception.h"
#include "fiscal/printing/posprinter/paginacodigo.h"
#include "fiscal/printing/posprinter/tabelatags.h"
#include "fiscal/printing/posprinter/tnvescbematech.h"
#include "fiscal/printing/posprinter/tnvesccustompos.h"
#include "fiscal/printing/posprinter/tnvescdaruma.h"
#include "fiscal/printing/posprinter/tnvescdiebold.h"
#include "fiscal/printing/posprinter/tnvescgprinter.h"
#include "fiscal/printing/posprinter/tnvposprinterhook.h"
#include "fiscal/printing/posprinter/tnvtagprocessor.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace nvx::posprinter {

using nvx::device::TNvDeviceType;
using nvx::device::TNvHardwareType;

namespace {

// The dialect works on the printer it is given, so the printer owns it. A model without a case
// gets the plain base class.
std::unique_ptr<TNvPosPrinterClass> criaDialeto(TNvPosPrinterModelo m, TNvPosPrinter& p)
{
    switch (m) {
    case ppEscPosEpson: return std::make_unique<TNvEscPosEpson>(p);
    case ppEscBematech: return std::make_unique<TNvEscBematech>(p);
    case ppEscDaruma: return std::make_unique<TNvEscDaruma>(p);
    case ppEscDiebold: return std::make_unique<TNvEscDiebold>(p);
    case ppCustomPos: return std::make_unique<TNvEscCustomPos>(p);
    case ppEscGPrinter: return std::make_unique<TNvEscGPrinter>(p);
    default: return std::make_unique<TNvPosPrinterClass>(p);
    }
}

// Gives no value for unreadable text, so callers can tell it from a real 0: " 12 " gives 12, while
// "12a" and an empty text give nothing.
std::optional<int> numero(const QByteArray& c)
{
    bool ok = false;
    const int n = c.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A number 0 is false, any other true; also the words true and false.
std::optional<bool> booleano(const QByteArray& c)
{
    const QByteArray t = c.trimmed().toLower();
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    if (const auto n = numero(t))
        return *n != 0;
    return std::nullopt;
}

void defineByte(quint8& campo, const QByteArray& c)
{
    // Out-of-range numbers are ignored and the field keeps its value; a bare cast would turn 300
    // into 44.
    if (const auto n = numero(c); n && *n >= 0 && *n <= 255)
        campo = quint8(*n);
}

QByteArray apenas(const QByteArray& c, const std::function<bool(char)>& aceita)
{
    QByteArray out;
    for (char ch : c)
        if (aceita(ch))
            out += ch;
    return out;
}

bool digito(char c)
{
    return c >= '0' && c <= '9';
}

// Digits padded on the left with "0" to `n`, or cut to the first `n`.
QByteArray digitosFixos(const QByteArray& c, int n)
{
    QByteArray d = apenas(c, digito);
    // With n = 7, "123" becomes "0000123" and "123456789" becomes "1234567".
    return d.size() >= n ? d.left(n) : QByteArray(n - d.size(), '0') + d;
}

// Shapes the content to what each symbology can encode, dropping other characters silently. The
// EAN and UPC-A lengths are one short of the full symbol because the check digit is left out:
// "7891000100103" as ean13 becomes "789100010010".
QByteArray normalizaCodBarras(const QByteArray& tag, const QByteArray& c)
{
    QByteArray d;
    if (tag == "<ean8>")
        d = digitosFixos(c, 7);
    else if (tag == "<ean13>")
        d = digitosFixos(c, 12);
    else if (tag == "<upca>")
        d = digitosFixos(c, 11);
    else if (tag == "<upce>" || tag == "<std>" || tag == "<code11>" || tag == "<code128c>" || tag == "<msi>")
        d = apenas(c, digito);
    else if (tag == "<inter>") {
        d = apenas(c, digito);
        // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a leading zero: "123"
        // becomes "0123".
        if (d.size() % 2)
            d.prepend('0');
    } else if (tag == "<code39>")
        d = apenas(c, [](char ch) {
            // Lower-case letters are dropped and not converted, so "ab12" leaves "12".
            return digito(ch) || (ch >= 'A' && ch <= 'Z') || QByteArray(" $%*+-./").contains(ch);
        });
    else if (tag == "<code93>")
        d = apenas(c, [](char ch) { return uchar(ch) <= 127; });
    else if (tag == "<codabar>")
        d = apenas(c, [](char ch) {
            return digito(ch) || (ch >= 'A' && ch <= 'D') || (ch >= 'a' && ch <= 'd') || QByteArray("$+-./:").contains(ch);
        });
    else
        d = c;
    return d.left(255);
}

// Decides which block tags are treated as barcodes. A new symbology has to be added here too, or
// traduzirTagBloco hands its content back as plain text.
bool ehCodBarras(const QByteArray& tag)
{
    static const QList<QByteArray> tags{"<ean8>",  "<ean13>", "<std>",     "<inter>",   "<code11>",
                                        "<code39>", "<code93>", "<code128>", "<upca>",    "<upce>",
                                        "<codabar>", "<msi>",  "<code128a>", "<code128b>", "<code128c>"};
    return tags.contains(tag);
}

bool ehBase64(const QByteArray& c)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    // Padded Base64 has a length divisible by 4. The dot in a file name is outside the accepted
    // characters, so such names go on to be read as paths.
    return !c.isEmpty() && c.size() % 4 == 0 && re.match(QString::fromLatin1(c)).hasMatch();
}

// Alphanumeric capacity at error level M of QR versions 1 to 15.
constexpr int capacidadeQR[] = {20, 38, 61, 90, 122, 154, 178, 221, 262, 311, 366, 419, 483, 528, 600};

} // namespace

TNvPosPrinter::TNvPosPrinter()
    : posPrinter_(std::make_unique<TNvPosPrinterClass>(*this)), tagProcessor_(std::make_unique<TNvTagProcessor>())
{
    // Printing starts with the plain base dialect until a model is set. The callbacks below
    // capture this object, so they are valid only while it stays at the same address.
    device_.setTipoHardwareProcurado(TNvHardwareType::htPOSPrinter);
    registraTagsPosPrinter(*tagProcessor_);
    tagProcessor_->OnTraduzirTag = [this](const QByteArray& tag) { return traduzirTag(tag); };
    tagProcessor_->OnTraduzirTagBloco = [this](const QByteArray& tag, const QByteArray& c) {
        return traduzirTagBloco(tag, c);
    };
    tagProcessor_->OnAdicionarBlocoResposta = [this](const QByteArray& parte) {
        posPrinter_->AdicionarBlocoResposta(parte);
    };
    buffer_.setOnChange([this] {
        // The limit is checked after the line has been added: with LinhasBuffer at 10, the
        // eleventh line triggers the print. Zero turns this off, and lines added during a print do
        // not start another one.
        if (LinhasBuffer > 0 && buffer_.Count() > LinhasBuffer && !imprimindo_)
            Imprimir();
    });
}

TNvPosPrinter::~TNvPosPrinter()
{
    // An exception leaving a destructor would end the program, so failures while closing are
    // swallowed.
    try {
        descartaHook();
        Desativar();
    } catch (...) {
    }
}

bool TNvPosPrinter::TraduzirTags() const
{
    return tagProcessor_->TraduzirTags;
}

void TNvPosPrinter::setTraduzirTags(bool v)
{
    tagProcessor_->TraduzirTags = v;
}

bool TNvPosPrinter::IgnorarTags() const
{
    return tagProcessor_->IgnorarTags;
}

void TNvPosPrinter::setIgnorarTags(bool v)
{
    tagProcessor_->IgnorarTags = v;
}

QStringList TNvPosPrinter::TagsNaoSuportadas() const
{
    return posPrinter_->TagsNaoSuportadas;
}

void TNvPosPrinter::setModelo(TNvPosPrinterModelo modelo)
{
    if (modelo == modelo_)
        return;
    // Configurar ran for the old dialect only, so the printer must be activated again for the new
    // one.
    if (ativo_)
        Desativar();
    posPrinter_ = criaDialeto(modelo, *this);
    modelo_ = modelo;
}

int TNvPosPrinter::ColunasFonteCondensada() const
{
    // The ratio is the width relative to the normal font, and the result is cut to a whole column:
    // 48 / 0.8421 gives 57.
    return int(ColunasFonteNormal / posPrinter_->RazaoColunaFonte.Condensada);
}

int TNvPosPrinter::ColunasFonteExpandida() const
{
    return int(ColunasFonteNormal / posPrinter_->RazaoColunaFonte.Expandida);
}

int TNvPosPrinter::Colunas() const
{
    // Condensed wins when both condensed and expanded are on.
    if (fonte_.contem(ftCondensado))
        return ColunasFonteCondensada();
    if (fonte_.contem(ftExpandido))
        return ColunasFonteExpandida();
    return ColunasFonteNormal;
}

void TNvPosPrinter::descartaHook()
{
    // The handlers hold a raw pointer to the hook, so they go first. The hook is then moved out of
    // the member, which leaves no half-closed hook behind if Shutdown throws.
    device_.clearHookHandlers();
    if (hook_) {
        std::unique_ptr<TNvPosPrinterHook> h = std::move(hook_);
        marcaHook_.clear();
        h->Shutdown();
    }
}

void TNvPosPrinter::selecionaHook()
{
    QString marca = device_.marcaHook();
    // With no brand configured, the first registered library that reports it can start is taken.
    if (marca.isEmpty()) {
        for (const TNvPosPrinterHookClass& c : HooksPosPrinter())
            if (c.canInitilize && c.canInitilize()) {
                marca = c.brand;
                break;
            }
        if (marca.isEmpty())
            throw EPosPrinterException(QStringLiteral("Nenhuma biblioteca de modo USB encontrada"));
    }
    // An already running library of the same brand is reused, handlers included.
    if (hook_ && marcaHook_ == marca)
        return;
    descartaHook();
    const TNvPosPrinterHookClass* classe = nullptr;
    for (const TNvPosPrinterHookClass& c : HooksPosPrinter())
        if (c.brand == marca)
            classe = &c;
    if (!classe)
        throw EPosPrinterException(u8("Marca %1, não tem suporte em modo USB").arg(marca));
    std::unique_ptr<TNvPosPrinterHook> h = classe->criar();
    // The library dictates the dialect and overrides the configured model.
    setModelo(TNvPosPrinterModelo(h->PosPrinterModel));
    h->Init(); // a failure drops the hook: the next activation tries again
    hook_ = std::move(h);
    marcaHook_ = marca;
    // The lambdas do not own the hook; descartaHook has to clear them before it is destroyed.
    TNvPosPrinterHook* hook = hook_.get();
    device_.setHookHandlers({[hook](const QString& porta) { hook->Open(porta); }, [hook] { hook->Close(); },
                             [hook](const QByteArray& dados) { hook->WriteData(dados); },
                             [hook](int timeoutMs) { return hook->ReadData(1024, timeoutMs); }});
}

void TNvPosPrinter::Ativar()
{
    if (ativo_)
        return;
    // This runs before the port is opened because choosing a library can change the model. Other
    // connection types drop any library left from before.
    if (device_.tipo() == TNvDeviceType::dtHook)
        selecionaHook();
    else
        descartaHook();

    if (device_.tipo() == TNvDeviceType::dtSerial || device_.tipo() == TNvDeviceType::dtUSB) {
        const nvx::device::IdentificacaoUSB id = device_.detectarUSB();
        if (id.tipo > TNvHardwareType::htPOSPrinter)
            throw EPosPrinterException(u8("Porta: %1 não está conectada a uma Impressora").arg(Porta()));
        // A detected protocol number replaces the chosen model, while 0 keeps it. Doing this after
        // activation would make setModelo close the port again.
        if (id.protocolo > 0)
            setModelo(TNvPosPrinterModelo(id.protocolo));
    }

    device_.ativar();
    ativo_ = true;
    // Configurar may talk to the device, so the port must be open by now. If it fails, flag and
    // port are both undone and the next Ativar starts afresh.
    try {
        posPrinter_->Configurar();
    } catch (...) {
        ativo_ = false;
        device_.desativar();
        throw;
    }
    inicializada_ = false;
}

void TNvPosPrinter::Desativar()
{
    if (!ativo_)
        return;
    // The flags are cleared before the port is closed, so the printer counts as inactive even if
    // closing throws.
    ativo_ = false;
    inicializada_ = false;
    device_.desativar();
}

void TNvPosPrinter::Imprimir(const QString& texto, bool pulaLinha, bool decodificarTags, bool codificarPagina,
                             int copias)
{
    // Runs on every way out, exceptions included: queued lines are discarded even after a failed
    // print, and automatic printing is enabled again.
    struct Esvazia {
        TNvPosPrinter& p;
        ~Esvazia()
        {
            p.buffer_.Clear();
            p.imprimindo_ = false;
        }
    } esvazia{*this};
    imprimindo_ = true;

    if (!ativo_) {
        if (!ControlePorta)
            throw EPosPrinterException(u8("Não está Ativo"));
        Ativar();
    }
    const QByteArray pulo = posPrinter_->Cmd.PuloDeLinha;
    QString tudo;
    // Each queued line gets its own break, and the text of this call follows last.
    for (const QString& linha : buffer_.Linhas())
        tudo += linha + QString::fromLatin1(pulo);
    tudo += texto;

    // Code page and line breaks are handled before the tags, because command bytes added by the
    // tags could contain the same values and would be altered.
    QByteArray bytes = toWindows1252(tudo);
    if (codificarPagina)
        bytes = converteDe1252(bytes, PaginaDeCodigo);

    // The pair goes first, so that it counts as one break: with "\n" as the separator, "a\r\nb"
    // becomes "a\nb" and not two breaks.
    if (pulo != "\r\n")
        bytes.replace("\r\n", pulo);
    if (pulo != "\r")
        bytes.replace('\r', pulo);
    if (pulo != "\n")
        bytes.replace('\n', pulo);
    if (pulaLinha)
        bytes += pulo;

    if (decodificarTags) {
        posPrinter_->AntesDecodificar(bytes);
        bytes = tagProcessor_->DecodificarTagsFormatacao(bytes);
        posPrinter_->DepoisDecodificar(bytes);
    }
    // Text made only of setting tags ends up here: the settings have changed but there is nothing
    // to send.
    if (bytes.isEmpty())
        return;
    // Tags are translated once and every copy sends the same bytes; a count of zero or less sends
    // nothing.
    for (int i = 0; i < copias; ++i)
        enviarStringDevice(bytes);
}

void TNvPosPrinter::enviarStringDevice(QByteArray dados)
{
    if (dados.isEmpty())
        return;
    // With ControlePorta the port was closed after the previous send while the printer stayed
    // active, so it is opened again here without another Configurar.
    if (!device_.ativo())
        device_.ativar();
    bool inicializou = inicializada_;
    if (!inicializada_) {
        const QByteArray inicio = posPrinter_->ComandoInicializa();
        // Text that already carries the start-up bytes must not get them twice, and a dialect that
        // has none counts as initialised.
        if (inicio.isEmpty() || dados.contains(inicio))
            inicializou = true;
        else if (dados != posPrinter_->Cmd.Zera) {
            // A reset sent on its own skips this and leaves the printer uninitialised, so the next
            // text brings the start-up bytes.
            dados.prepend(inicio);
            inicializou = true;
        }
    }
    // A callback that returns true takes over the sending, and the device is then not written to.
    if (!(OnEnviarStringDevice && OnEnviarStringDevice(dados)))
        device_.enviaString(dados);
    // Recorded only after sending, so an exception leaves the old value and the next attempt adds
    // the start-up bytes again.
    inicializada_ = inicializou;
    if (ControlePorta) {
        device_.desativar();
        // Only a serial printer is assumed to keep its state while the port is closed; others are
        // initialised again on the next send.
        if (device_.tipo() != TNvDeviceType::dtSerial)
            inicializada_ = false;
    }
}

QByteArray TNvPosPrinter::corte(const QByteArray& comando)
{
    // The paper is fed even when cutting is turned off, which keeps receipts apart.
    QByteArray out = posPrinter_->ComandoPuloLinhas(LinhasEntreCupons);
    if (CortaPapel)
        out += comando;
    return out;
}

QByteArray TNvPosPrinter::traduzirTag(const QByteArray& tag)
{
    QByteArray proprio;
    // The dialect gets the first chance, so its own translation replaces the common one below.
    if (posPrinter_->TraduzirTag(tag, proprio))
        return proprio;
    TNvPosPrinterClass& d = *posPrinter_;
    const TNvPosComandos& c = d.Cmd;

    static const QList<std::pair<QByteArray, TNvPosTipoFonte>> fontes{
        {"e", ftExpandido}, {"a", ftAlturaDupla}, {"n", ftNegrito}, {"s", ftSublinhado},
        {"c", ftCondensado}, {"i", ftItalico},   {"in", ftInvertido}};
    for (const auto& [nome, tipo] : fontes) {
        const bool liga = tag == "<" + nome + ">";
        if (liga || tag == "</" + nome + ">") {
            // The command is built before the state is updated, since a dialect works out the new
            // state from the old one plus this change. Line widths further on in the same text
            // then use the recorded font.
            const QByteArray out = d.ComandoFonte(tipo, liga);
            fonte_.define(tipo, liga);
            return out;
        }
    }
    auto limpaFontes = [this] {
        for (TNvPosTipoFonte t : {ftCondensado, ftExpandido, ftNegrito, ftSublinhado, ftInvertido, ftItalico,
                                  ftAlturaDupla})
            fonte_.exclui(t);
    };
    if (tag == "</fb>" || tag == "</fa>") {
        const bool b = tag == "</fb>";
        const QByteArray out = d.ComandoFonte(ftFonteB, b);
        fonte_.define(ftFonteB, b);
        return out;
    }
    if (tag == "</fn>") {
        // Replaces the whole set of attributes, unlike the other font tags, which change one.
        fonte_ = TNvPosFonte{ftNormal};
        return c.FonteNormal;
    }
    if (tag == "</zera>") {
        // The start-up bytes are already part of this output, so the flag stops enviarStringDevice
        // from adding them again.
        const QByteArray out = c.Zera + d.ComandoInicializa();
        inicializada_ = true;
        limpaFontes();
        return out;
    }
    if (tag == "</reset>") {
        // Only the reset is sent, so the start-up bytes are due again.
        inicializada_ = false;
        limpaFontes();
        return c.Zera;
    }
    if (tag == "</ae>") {
        // Alignment is remembered as well as sent, because a dialect may need it when it builds a
        // QR code.
        alinhamento_ = alEsquerda;
        return c.AlinhadoEsquerda;
    }
    if (tag == "</ce>") {
        alinhamento_ = alCentro;
        return c.AlinhadoCentro;
    }
    if (tag == "</ad>") {
        alinhamento_ = alDireita;
        return c.AlinhadoDireita;
    }
    // The length follows the current font: 48 normal columns give 48 dashes, or 24 in expanded
    // print with a ratio of 2.
    if (tag == "</linha_simples>")
        return QByteArray(Colunas(), '-');
    if (tag == "</linha_dupla>")
        return QByteArray(Colunas(), '=');
    if (tag == "</pular_linhas>")
        return d.ComandoPuloLinhas(LinhasEntreCupons);
    if (tag == "</corte_parcial>")
        return corte(c.CorteParcial);
    if (tag == "</corte_total>")
        return corte(c.CorteTotal);
    if (tag == "</corte>")
        return corte(TipoCorte == ctParcial ? c.CorteParcial : c.CorteTotal);
    if (tag == "</abre_gaveta>")
        return d.ComandoGaveta(1);
    if (tag == "</beep>")
        return c.Beep;
    if (tag == "</logo>")
        return ConfigLogo.IgnorarLogo ? QByteArray() : d.ComandoLogo();
    if (tag == "</lf>")
        return d.ComandoPuloLinhas(1);
    if (tag == "</cr>")
        return "\r";
    if (tag == "<mp>") {
        modoPagina_ = true;
        return c.LigaModoPagina;
    }
    if (tag == "</mp>") {
        modoPagina_ = false;
        // The page is printed before page mode ends, because leaving the mode discards what has
        // not been printed.
        return c.ImprimePagina + c.DesligaModoPagina;
    }
    if (tag == "</mp_imprimir>")
        return c.ImprimePagina;
    if (tag == "</mp_configurar>")
        return d.ComandoConfiguraModoPagina();
    // An unknown single tag yields nothing, whereas an unknown block tag keeps its content.
    return {};
}

QByteArray TNvPosPrinter::traduzirTagBloco(const QByteArray& tag, const QByteArray& conteudo)
{
    QByteArray proprio;
    if (posPrinter_->TraduzirTagBloco(tag, conteudo, proprio))
        return proprio;
    TNvPosPrinterClass& d = *posPrinter_;
    const int colunas = Colunas();

    if (tag == "<ae>")
        return conteudo.left(colunas).leftJustified(colunas, ' ');
    if (tag == "<ad>")
        return conteudo.left(colunas).rightJustified(colunas, ' ');
    if (tag == "<ce>") {
        const QByteArray c = conteudo.left(colunas);
        // An odd remainder goes to the right: "abc" in 48 columns gets 22 spaces before it and 23
        // after.
        const qsizetype esquerda = (colunas - c.size()) / 2;
        return QByteArray(QByteArray(esquerda, ' ') + c).leftJustified(colunas, ' ');
    }
    if (tag == "<abre_gaveta>")
        return d.ComandoGaveta(numero(conteudo).value_or(1));
    if (tag == "<qrcode>")
        return d.ComandoQrCode(conteudo);
    if (tag == "<bmp>")
        return comandoImagem(conteudo);
    if (tag == "<mp_pos>") {
        // "10,20" gives x 10 and y 20; without a comma the whole text is x, and y is 0.
        const qsizetype virgula = conteudo.indexOf(',');
        const QByteArray x = virgula < 0 ? conteudo : conteudo.left(virgula);
        const QByteArray y = virgula < 0 ? QByteArray() : conteudo.mid(virgula + 1);
        return d.ComandoPosicionaModoPagina(numero(x).value_or(0), numero(y).value_or(0));
    }
    if (ehCodBarras(tag))
        return d.ComandoCodBarras(tag, normalizaCodBarras(tag, conteudo));
    if (tag == "<ignorar_tags>")
        return conteudo;

    // Settings: they print nothing.
    const std::optional<int> n = numero(conteudo);
    // Settings are written to the printer's configuration and stay in force for later prints. An
    // unreadable number leaves the previous value in place.
    if (tag == "<qrcode_tipo>") {
        if (n)
            ConfigQRCode.setTipo(*n);
    } else if (tag == "<qrcode_largura>") {
        if (n)
            ConfigQRCode.setLarguraModulo(*n);
    } else if (tag == "<qrcode_error>") {
        if (n)
            ConfigQRCode.setErrorLevel(*n);
    } else if (tag == "<mp_direcao>") {
        // Direction differs from the other settings: unreadable content resets it to 0, and
        // numbers are pulled into 0 to 3, so 7 becomes 3.
        ConfigModoPagina.Direcao = TNvPosDirecao(qBound(0, n.value_or(0), 3));
    } else if (tag == "<mp_esquerda>") {
        if (n)
            ConfigModoPagina.Esquerda = *n;
    } else if (tag == "<mp_topo>") {
        if (n)
            ConfigModoPagina.Topo = *n;
    } else if (tag == "<mp_largura>") {
        if (n)
            ConfigModoPagina.Largura = *n;
    } else if (tag == "<mp_altura>") {
        if (n)
            ConfigModoPagina.Altura = *n;
    } else if (tag == "<mp_espaco>") {
        defineByte(ConfigModoPagina.EspacoEntreLinhas, conteudo);
    } else if (tag == "<barra_mostrar>") {
        if (const auto b = booleano(conteudo))
            ConfigBarras.MostrarCodigo = *b;
    } else if (tag == "<barra_largura>") {
        if (n)
            ConfigBarras.LarguraLinha = *n;
    } else if (tag == "<barra_altura>") {
        if (n)
            ConfigBarras.Altura = *n;
    } else if (tag == "<logo_imprimir>") {
        if (const auto b = booleano(conteudo))
            ConfigLogo.IgnorarLogo = !*b;
    } else if (tag == "<logo_kc1>") {
        defineByte(ConfigLogo.KeyCode1, conteudo);
    } else if (tag == "<logo_kc2>") {
        defineByte(ConfigLogo.KeyCode2, conteudo);
    } else if (tag == "<logo_fatorx>") {
        defineByte(ConfigLogo.FatorX, conteudo);
    } else if (tag == "<logo_fatory>") {
        defineByte(ConfigLogo.FatorY, conteudo);
    } else {
        return conteudo;
    }
    return {};
}

// Accepts a picture drawn with 0 and 1, a Base64 bitmap or the path of a BMP file, and brings each
// to a raster for the dialect to encode.
QByteArray TNvPosPrinter::comandoImagem(const QByteArray& conteudo)
{
    using namespace nvx::imagem;
    const QByteArray c = conteudo.trimmed();
    if (c.isEmpty())
        return {};
    Raster r;
    const QByteArray inicio = c.left(10);
    // This test comes before the Base64 one because 0 and 1 are valid Base64 characters too. Only
    // the first ten characters are examined, and each non-blank line becomes one row.
    if (std::all_of(inicio.begin(), inicio.end(), [](char ch) { return ch == '0' || ch == '1'; })) {
        QStringList linhas;
        for (const QByteArray& l : c.split('\n'))
            if (!l.trimmed().isEmpty())
                linhas << QString::fromLatin1(l.trimmed());
        r = CaracteresParaRaster(linhas);
    } else if (ehBase64(c)) {
        QByteArray bmp = QByteArray::fromBase64(c);
        QBuffer buf(&bmp);
        buf.open(QIODevice::ReadOnly);
        r = BMPMonocromaticoParaRaster(buf, true);
    } else {
        // Imprimir may already have converted the text to the printer's code page, so the path is
        // decoded from it before the file is looked up.
        const QString nome = textoDaPagina(c, PaginaDeCodigo);
        if (!QFile::exists(nome))
            throw EPosPrinterException(u8("Arquivo: %1 não encontrado").arg(nome));
        QImage imagem;
        if (!imagem.load(nome, "BMP"))
            throw ENvImage(u8("Imagem não é BMP Monocromática"));
        r = ImagemParaRaster(imagem, true, 127);
    }
    // An image without dots prints nothing and gives the dialect no empty raster to handle.
    if (r.largura <= 0 || r.altura <= 0 || r.dados.isEmpty())
        return {};
    return posPrinter_->ComandoImprimirImagemRasterStr(r.dados, r.largura, r.altura);
}

int TNvPosPrinter::CalcularAlturaTexto(int linhas) const
{
    // Each line counts its spacing plus 2, with 60 standing in for the default spacing of 0: three
    // lines take 3 * 62 = 186.
    return linhas * ((EspacoEntreLinhas == 0 ? 60 : EspacoEntreLinhas) + 2);
}

// Picks the first version whose capacity is above the length and adds 32 per version. 19
// characters give 216 + 32 = 248, 20 already move to the next step with 280, and 600 or more
// throw.
int TNvPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString& dados) const
{
    const qsizetype l = dados.size();
    for (int v = 0; v < int(std::size(capacidadeQR)); ++v)
        if (capacidadeQR[v] > l)
            return 216 + 32 * (v + 1);
    throw EPosPrinterException(QStringLiteral("QRCode muito grande"));
}

// Returns tags and changes nothing itself; the values take effect when Imprimir decodes the text.
// The closing configure tag has to come last, since its command is built from the settings made by
// the tags before it. Height comes before width in the parameters.
QString TNvPosPrinter::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura) const
{
    auto bloco = [](const char* tag, int v) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag)).arg(v);
    };
    return bloco("mp_esquerda", esquerda) + bloco("mp_topo", topo) + bloco("mp_altura", altura)
           + bloco("mp_largura", largura) + bloco("mp_espaco", EspacoEntreLinhas)
           + QStringLiteral("</mp_configurar>");
}

} // namespace nvx::posprinter
