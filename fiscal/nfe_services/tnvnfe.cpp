/*
 * Ties the component to its documents, events, services and printer, and derives texts from its
 * settings and from a document's data. Endpoint, version and schema lookups translate the settings
 * into arguments for the base class's table reading. The QR code text and the consult address
 * first settle the QR version with AjustarVersaoQRCode, then read the address for it. The
 * contingency key is built from the document alone, as fixed-width fields closed by a check digit.
 */
#include "fiscal/nfe_services/tnvnfe.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/nfe_services/twebservices.h"

#include <QCryptographicHash>

#include <initializer_list>

namespace nvx::nfe {

namespace {

bool Pertence(int valor, std::initializer_list<int> codigos)
{
    for (int c : codigos) {
        if (c == valor)
            return true;
    }
    return false;
}

// The 8-bit bytes of the text as hexadecimal, two capital digits per byte.
QString Hexadecimal(const QString& texto)
{
    return QString::fromLatin1(texto.toLatin1().toHex().toUpper());
}

QString Valor2(Currency valor)
{
    return QString::number(valor.toDouble(), 'f', 2);
}

// The amount in hundredths, halves rounded to the even neighbour.
qint64 Centesimos(Currency valor)
{
    // Works on the raw integer so that no floating-point error decides a tie. With a Scale of
    // 10000, 0.125 is raw 1250: inteiro 12, resto 50, a tie, and 12 is even, so it stays 12; 0.135
    // goes from 13 to 14.
    const qint64 bruto = valor.raw();
    const qint64 passo = Currency::Scale / 100;
    qint64 inteiro = bruto / passo;
    qint64 resto = bruto % passo;
    // C++ division truncates towards zero. Moving a negative remainder into 0 to passo - 1 lets
    // the same tie test serve both signs: -0.125 becomes -13 with resto 50, then -12.
    if (resto < 0) {
        resto += passo;
        --inteiro;
    }
    if (resto * 2 > passo || (resto * 2 == passo && inteiro % 2 != 0))
        ++inteiro;
    return inteiro;
}

// Modulo 11 check digit: the weights run from 2 to 9 and repeat, counted from the right end of a
// 35-digit text. They are matched from the left, so a text of another length would meet the wrong
// weights. A remainder of 4 gives 7; 0 and 1 give 0, as 11 and 10 are not single digits.
int DigitoChaveContingencia(const QString& digitos)
{
    static const char pesos[] = "43298765432987654329876543298765432";
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size() && i < qsizetype(sizeof pesos - 1); ++i)
        soma += digitos[i].digitValue() * (pesos[i] - '0');
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

} // namespace

// The factory makes the base hold a TConfiguracoesNFe, which the static_cast in Configuracoes()
// relies on.
TNvNFe::TNvNFe() : TNvDFe([](TNvDFe* dono) { return std::make_unique<TConfiguracoesNFe>(dono); })
{
    SSL().NameSpaceURI = GetNameSpaceURI();
    notasFiscais_ = std::make_unique<TNotasFiscais>(this);
    eventoNFe_ = std::make_unique<TEventoNFe>();
    webServices_ = std::make_unique<TWebServices>(*this);
}

TNvNFe::~TNvNFe()
{
    // The services and documents go before the component they refer to; the printer keeps no dangling link.
    webServices_.reset();
    eventoNFe_.reset();
    notasFiscais_.reset();
    if (TNvDFeDANFeReport* printer = danfe_) {
        // Cleared before the call, so a SetDANFE(nullptr) coming back from the printer finds
        // nothing to change.
        danfe_ = nullptr;
        printer->SetNvNFe(nullptr);
    }
}

void TNvNFe::SetDANFE(TNvDFeDANFeReport* printer)
{
    if (printer == danfe_)
        return;
    TNvDFeDANFeReport* anterior = danfe_;
    // Stored before either printer is told: each may call back into SetDANFE, and the comparison
    // at the top then ends the recursion. The NvNFe() tests skip a printer whose own link is
    // already right.
    danfe_ = printer;
    if (anterior && anterior->NvNFe() == this)
        anterior->SetNvNFe(nullptr);
    if (printer && printer->NvNFe() != this)
        printer->SetNvNFe(this);
}

void TNvNFe::SetStatus(TStatusNvNFe stNewStatus)
{
    if (stNewStatus == status_)
        return;
    // Set before the handler runs, so the handler reads the new status.
    status_ = stNewStatus;
    if (OnStatusChange)
        OnStatusChange(*this);
}

bool TNvNFe::CstatConfirmada(int AValue)
{
    return Pertence(AValue, {100, 110, 150, 301, 302, 303});
}

bool TNvNFe::CstatProcessado(int AValue)
{
    return Pertence(AValue, {100, 110, 150, 301, 302, 303});
}

bool TNvNFe::CstatCancelada(int AValue)
{
    return Pertence(AValue, {101, 135, 151, 155});
}

QString TNvNFe::GetNomeModeloDFe() const
{
    // Configuracoes() has no const form in this class, hence the cast; the model is only read.
    return ModeloDFParaPrefixo(const_cast<TNvNFe*>(this)->Configuracoes().Geral().ModeloDF());
}

QString TNvNFe::GetNameSpaceURI() const
{
    return NamespaceNFe;
}

QString TNvNFe::SchemaDoServico(const QString& NomeServico) const
{
    bool ok = false;
    const TLayOut layout = ServicoParaLayOut(ok, NomeServico);
    return ok ? SchemaParaTexto(LayOutParaSchema(layout)) : QString();
}

bool TNvNFe::EhAutorizacao(TdfVersaoDF AVersao, TdfModeloDF AModelo, int AUFCodigo)
{
    if (AModelo == moNFCe && AVersao == ve310)
        return AUFCodigo != 13;
    // Relies on TdfVersaoDF listing its versions in ascending order, as AjustarVersaoQRCode does
    // too.
    return AVersao >= ve310;
}

void TNvNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& SoapAction, QString& Servico,
                                QString& URL)
{
    TConfiguracoesNFe& conf = Configuracoes();
    QString uf = conf.WebServices().UF();
    // These two emission forms replace the state by the contingency authority's name in the table;
    // with any other form the state's own entry is read.
    if (conf.Geral().FormaEmissao == teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (conf.Geral().FormaEmissao == teSVCRS)
        uf = QStringLiteral("SVC-RS");
    Versao = VersaoDFParaNumero(conf.Geral().VersaoDF);
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    // The base takes URL, Servico, SoapAction, the reverse of this method's own order. All three
    // are QString references, so a swap would compile unnoticed.
    TNvDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, conf.WebServices().Ambiente, LayOutParaServico(LayOutServico),
                               Versao, URL, Servico, SoapAction);
}

QString TNvNFe::LerVersaoDeParams(TLayOut LayOutServico)
{
    TConfiguracoesNFe& conf = Configuracoes();
    const double versao =
        LerVersaoDeParams(GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente,
                          LayOutParaServico(LayOutServico), VersaoDFParaNumero(conf.Geral().VersaoDF));
    return QString::number(versao, 'f', 2);
}

QString TNvNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico)
{
    const QString nome = SchemaDoServico(LayOutParaServico(ALayOut));
    return nome.isEmpty() ? QString() : LocalizarArquivoSchema(nome, VersaoServico);
}

QString TNvNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico)
{
    // A version of 0 means none is known, and no name is built. Otherwise version 1 ends the name
    // in "_v1.00.xsd"; the file itself is not looked for here.
    if (VersaoServico == 0)
        return QString();
    // The schema folder carries its trailing "/".
    return Configuracoes().Arquivos().PathSchemas() + SchemaEventoParaTexto(ASchemaEventoNFe)
           + (ASchemaEventoNFe == schEnvEPEC ? GetNomeModeloDFe() : QString()) + QStringLiteral("_v")
           + QString::number(VersaoServico, 'f', 2) + QStringLiteral(".xsd");
}

TdfVersaoQrCode TNvNFe::AjustarVersaoQRCode(TdfVersaoQrCode AVersaoQRCode, TdfVersaoDF AVersaoXML)
{
    // From layout 4.00 on, a setting below veqr100 is raised to it and higher ones are kept; older
    // layouts get veqr000 whatever the setting.
    if (AVersaoXML >= ve400)
        return std::max(AVersaoQRCode, veqr100);
    return veqr000;
}

QString TNvNFe::GetURLConsultaNFCe(int CUF, TdfTipoAmbiente TipoAmbiente, double Versao)
{
    bool ok = false;
    const TdfVersaoQrCode qr = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, NumeroParaVersaoDF(ok, Versao));
    return LerURLDeParams(QStringLiteral("NFCe"), CodigoUFParaSigla(CUF), TipoAmbiente,
                          QStringLiteral("URL-ConsultaNFCe"), VersaoQrCodeParaNumero(qr));
}

QString TNvNFe::GetURLQRCode(int CUF, TdfTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                             const QString& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                             Currency ValorTotalICMS, const QString& DigestValue, double Versao)
{
    TGeralConfNFe& geral = Configuracoes().Geral();
    // A hash without the taxpayer's code would be refused by the authority and
    // would print a QR code nobody can check.
    if (geral.CSC().isEmpty())
        GerarException(QString::fromUtf8("CSC do contribuinte não informado para o QR-Code da NFC-e"));

    bool ok = false;
    const TdfVersaoQrCode qr = AjustarVersaoQRCode(geral.VersaoQRCode, NumeroParaVersaoDF(ok, Versao));
    const QString url = LerURLDeParams(QStringLiteral("NFCe"), CodigoUFParaSigla(CUF), TipoAmbiente,
                                       QStringLiteral("URL-QRCode"), VersaoQrCodeParaNumero(qr));
    const QString chave = ApenasDigitos(AChaveNFe);
    const QString dest = Destinatario.trimmed();
    const QString dhEmi = DataHoraParaXML(DataHoraEmissao) + ObterFusoHorario(ObterSiglaUF(CUF), DataHoraEmissao);
    QString dhEmiHex = Hexadecimal(dhEmi);
    QString digValHex = Hexadecimal(DigestValue);
    // For these state codes the hexadecimal goes in lower case. It must be settled before the
    // hash, which covers these very characters.
    if (CUF == 35 || CUF == 41 || CUF == 50) {
        dhEmiHex = dhEmiHex.toLower();
        digValHex = digValHex.toLower();
    }
    const int idToken = geral.IdCSC().toInt();
    const QString ambiente = TipoAmbienteParaTexto(TipoAmbiente);
    const QString vNF = Valor2(ValorTotalNF);
    const QString vICMS = Valor2(ValorTotalICMS);

    QString parametros, token;
    // Version 2 joins bare values with "|" and writes the token without leading zeros; the others
    // use named fields and pad it to six digits. A token set as "000001" thus becomes "1" or
    // "000001".
    if (qr == veqr200) {
        token = QString::number(idToken);
        parametros = chave + u"|2|" + ambiente + u'|';
        // Only a key with emission type 9 adds the day, total and digest: day 5 and a total of 10
        // give "05|10.00|" and the digest.
        if (TipoEmissaoDaChave(chave) == 9)
            parametros += QStringLiteral("%1").arg(DataHoraEmissao.date().day(), 2, 10, QChar(u'0')) + u'|' + vNF
                          + u'|' + digValHex + u'|';
    } else {
        token = QStringLiteral("%1").arg(idToken, 6, 10, QChar(u'0'));
        parametros = QStringLiteral("chNFe=") + chave + u"&nVersao=100&tpAmb=" + ambiente
                     + (dest.isEmpty() ? QString() : u"&cDest=" + dest) + u"&dhEmi=" + dhEmiHex + u"&vNF=" + vNF
                     + u"&vICMS=" + vICMS + u"&digVal=" + digValHex + u"&cIdToken=";
    }

    // The CSC goes into the hash input only, never into the returned text. The parameters and
    // token must be exactly those returned below, or the hash would not match them.
    QByteArray segredo = (parametros + token + geral.CSC()).toLatin1();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(segredo, QCryptographicHash::Sha1).toHex().toUpper());
    // This buffer holds the CSC in clear, so it is overwritten once the hash is taken.
    segredo.fill('\0');

    // The table's address may already carry "?p=", which must not appear twice.
    if (qr == veqr200)
        return url + (url.contains(QStringLiteral("?p=")) ? QString() : QStringLiteral("?p=")) + parametros + token
               + u'|' + hash;
    return url + (url.contains(u'?') ? u'&' : u'?') + parametros + token + u"&cHashQRCode=" + hash;
}

// Joins 35 digits and their check digit: state 2, emission type 1, recipient 14, total 14, ICMS
// flag 1, ST flag 1, day 2. Padding does not cut a longer text, so an overlong field would shift
// those after it and their check weights.
QString TNvNFe::GerarChaveContingencia(const TNFe& FNFe)
{
    const bool exterior = FNFe.Dest.EnderDest.UF == u"EX";
    QString chave;
    if (exterior)
        chave = QStringLiteral("99");
    else
        chave = QString::number(FNFe.Ide.tpNF == tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun).left(2);
    const TdfTipoEmissao tpEmis = FNFe.Ide.tpEmis;
    chave += (tpEmis == teContingencia || tpEmis == teFSDA || tpEmis == teSVCAN || tpEmis == teSVCRS)
                 ? TipoEmissaoParaTexto(tpEmis)
                 : QStringLiteral("0");
    // A CPF has 11 digits and so gets three leading zeros; a recipient abroad is written as 14
    // zeros.
    chave += exterior ? QString(14, u'0') : FNFe.Dest.CNPJCPF.trimmed().rightJustified(14, u'0');
    // The total goes in hundredths without a separator: 150.00 becomes 00000000015000.
    chave += QString::number(Centesimos(FNFe.Total.ICMSTot.vNF)).rightJustified(14, u'0');
    // The flags are 1 for an amount other than zero and 2 for zero.
    chave += FNFe.Total.ICMSTot.vICMS.raw() != 0 ? u'1' : u'2';
    chave += FNFe.Total.ICMSTot.vST.raw() != 0 ? u'1' : u'2';
    chave += QStringLiteral("%1").arg(FNFe.Ide.dEmi.date().day(), 2, 10, QChar(u'0'));
    return chave + QString::number(DigitoChaveContingencia(chave));
}

} // namespace nvx::nfe
