/*
 * Prepares the fiscal component for one operation and reads the settings this needs from the
 * database. Configura is the entry: it reads the branch's row, clears the documents held so far,
 * sets model, waits, environment and emission form, has DefineCaminho create the month folder, and
 * loads the certificate last. Folder and secret problems are raised as ENvNFeException, so the
 * component may be half set when Configura throws and has to be configured again before use. The
 * program folder must be right beforehand, since schemas, the service list and a relative notes
 * folder are found under it.
 */
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/nfe_service/contingenciasvc.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QDir>
#include <QRegularExpression>

namespace nvx::invoicing {

namespace {

const QString kFormatoAlerta = QStringLiteral("[ %TAGNIVEL%%TAG% ] %DESCRICAO% - %MSG%");

// Overwrites a clear secret before its memory is given back.
void Apaga(QString& s)
{
    s.fill(QChar(u'\0'));
    s.clear();
}

void Apaga(QByteArray& b)
{
    b.fill('\0');
    b.clear();
}

// The clear text of a sealed column of the workstation's row; raises naming the
// column (never its value) when the installation's key cannot open it.
QString Revela(const QString& coluna, const QString& descricao)
{
    // A workstation without an open CFG row, or without the column, answers an empty text; only a
    // stored value that cannot be opened raises.
    if (!core::DM || !core::DM->CFG.active() || core::DM->CFG.isEmpty() || !core::DM->CFG.findField(coluna))
        return QString();
    QString claro;
    QString erro;
    if (!Segredo::revela(core::DM->CFG[coluna].asString(), claro, &erro))
        throw nfe::ENvNFeException(u8("Não foi possível abrir ") + descricao + u8(" guardado nesta estação (CFG.")
                                   + coluna + QStringLiteral("): ") + erro);
    return claro;
}

QString CampoCFG(const char* coluna)
{
    if (!core::DM || !core::DM->CFG.active() || core::DM->CFG.isEmpty())
        return QString();
    const db::Field* f = core::DM->CFG.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

// A branch without a row is not an error: state and folder stay empty and the flags keep their
// defaults, which mean production and normal emission.
EmpresaNFe EmpresaNFe::Le(db::Connection& c, const QString& filial)
{
    EmpresaNFe e;
    e.filial = filial;
    db::Query q(&c);
    q.setSql(QStringLiteral("select estado, dirnfe, homologacao, contingencia, cont_nfce from empresa where filial=:filial"));
    q.setParam(QStringLiteral("filial"), filial);
    q.open();
    if (!q.isEmpty()) {
        e.estado = q[QStringLiteral("ESTADO")].asString().trimmed().toUpper();
        e.dirnfe = q[QStringLiteral("DIRNFE")].asString().trimmed();
        e.homologacao = q[QStringLiteral("HOMOLOGACAO")].asBoolean();
        e.contingencia = q[QStringLiteral("CONTINGENCIA")].asInteger();
        e.contNFCe = q[QStringLiteral("CONT_NFCE")].asInteger();
    }
    return e;
}

bool SimulacaoNFe(db::Connection& c)
{
    // No row in base, or a null in it, means not simulated.
    const QVariant v = c.scalar(QStringLiteral("select simulanfe from base limit 1"));
    return v.isValid() && !v.isNull() && v.toBool();
}

QString PastaNotasFiscais(const QString& dirnfe, const QString& pastaPrograma)
{
    const QString valor = dirnfe.trimmed();
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:"));
    // Refused before the relative test because outside Windows "C:/notas" counts as a relative
    // path and would land under the program folder.
    if (unidade.match(valor).hasMatch() || valor.startsWith(QLatin1String("\\\\"))
        || valor.startsWith(QLatin1String("//")))
        throw nfe::ENvNFeException(u8("A pasta das notas fiscais (DIRNFE) não é válida nesta estação: ") + valor);
    QString pasta = valor;
    // Has to come before the relative test, since "\notas" is absolute only once it reads
    // "/notas". In full, "NFE\saida\" under "/opt/app/" becomes "/opt/app/NFE/saida".
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(pasta))
        pasta = pastaPrograma + pasta;
    while (pasta.size() > 1 && pasta.endsWith(QLatin1Char('/')))
        pasta.chop(1);
    return QDir::cleanPath(pasta);
}

ConfiguracaoNFe::ConfiguracaoNFe(nfe::TNvNFe& nfe, QString pastaPrograma) : nfe_(nfe)
{
    DefinePastaPrograma(pastaPrograma);
}

void ConfiguracaoNFe::DefinePastaPrograma(const QString& pasta)
{
    // The final separator is guaranteed here because the other methods append names directly:
    // "/opt/app" is kept as "/opt/app/".
    pastaPrograma_ = pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

void ConfiguracaoNFe::Configura(db::Connection& c, const QString& TpNF, const QString& Operacao, const QDate& vData,
                                const QString& formaSVC)
{
    Q_UNUSED(Operacao) // the rendering chosen by the operation is linked by the printing service
    nfe::TConfiguracoesNFe& conf = nfe_.Configuracoes();
    const EmpresaNFe empresa = EmpresaNFe::Le(c, core::principal().vFilial);

    // Empties the component's list, so documents have to be added after configuring; a call in
    // between would drop them.
    nfe_.NotasFiscais().Clear();
    nfce_ = TpNF != QLatin1String("NE");
    conf.Geral().SetModeloDF(nfce_ ? nfe::moNFCe : nfe::moNFe);
    conf.Geral().VersaoDF = nfe::ve400;

    // The Windows providers are served here by OpenSSL, libcurl and xmlsec.
    conf.Geral().SetSSLLib(nfe::libWinCrypt);
    conf.Geral().SetSSLXmlSignLib(nfe::xsMsXml);
    conf.WebServices().SSLType = nfe::LT_TLSv1_2;
    nfe_.SSL().SSLType = nfe::LT_TLSv1_2;

    conf.Geral().ExibirErroSchema = false;
    conf.Geral().SetFormatoAlerta(kFormatoAlerta);

    conf.WebServices().SetTimeOut(Tempos.TimeOut);
    conf.WebServices().AguardarConsultaRet = Tempos.AguardarConsultaRet;
    conf.WebServices().SetTentativas(Tempos.Tentativas);
    conf.WebServices().SetIntervaloTentativas(Tempos.IntervaloTentativas);
    conf.WebServices().AjustaAguardaConsultaRet = true;
    conf.WebServices().SetUF(empresa.estado);
    conf.WebServices().Visualizar = false;
    conf.WebServices().Ambiente = empresa.homologacao ? nfe::taHomologacao : nfe::taProducao;

    DefineCaminho(c, vData);

    // The virtual contingency service is the one the document itself names (SVC-AN
    // or SVC-RS by the state), so that the request goes to that service and the
    // business rules accept the document's emission type.
    switch (empresa.contingencia) {
    case 0:
        conf.Geral().FormaEmissao = nfe::teNormal;
        break;
    // The service chosen in the main window wins; with "Normal" or an empty text the branch's
    // state decides.
    case 1:
        if (formaSVC == QLatin1String("SVC-AN"))
            conf.Geral().FormaEmissao = nfe::teSVCAN;
        else if (formaSVC == QLatin1String("SVC-RS"))
            conf.Geral().FormaEmissao = nfe::teSVCRS;
        else
            conf.Geral().FormaEmissao = FormaContingenciaSVC(empresa.estado);
        break;
    case 2:
        conf.Geral().FormaEmissao = nfe::teFSDA;
        break;
    default:
        break;
    }

    Certificado(TpNF);
    // Reached only when the folder and certificate steps did not throw, so a failed first attempt
    // leaves Configurada() false.
    configurada_ = true;
}

void ConfiguracaoNFe::Certificado(const QString& TpNF)
{
    nfe::TConfiguracoesNFe& conf = nfe_.Configuracoes();
    conf.Certificados().SetNumeroSerie(CampoCFG("CERTIFICADODIGITAL"));
    QString senha = Revela(QStringLiteral("SENHA_CERT"), QStringLiteral("a senha do certificado digital"));
    QByteArray bytes = senha.toUtf8();
    Apaga(senha);
    conf.Certificados().SetSenha(bytes);
    Apaga(bytes);
    // The CSC belongs to the NFC-e alone, whose QR code is built with it.
    if (TpNF != QLatin1String("NC"))
        return;
    conf.Geral().SetIdCSC(CampoCFG("IDCSC"));
    QString csc = Revela(QStringLiteral("CSC"), QStringLiteral("o código de segurança do contribuinte (CSC)"));
    conf.Geral().SetCSC(csc);
    Apaga(csc);
}

QString ConfiguracaoNFe::DefineCaminho(db::Connection& c, const QDate& vData)
{
    const QString filial = core::principal().vFilial;
    QString dirnfe = EmpresaNFe::Le(c, filial).dirnfe;
    if (dirnfe.isEmpty()) {
        dirnfe = pastaPrograma_ + QStringLiteral("NFE");
        // The condition repeats the emptiness test, so that a folder written by another
        // workstation since the read is not overwritten.
        c.exec(QStringLiteral("update empresa set dirnfe=? where filial=? and (dirnfe is null or trim(dirnfe)='')"),
                {dirnfe, filial});
    }
    // A date in March 2025 under "/opt/app/NFE" gives "/opt/app/NFE/202503".
    const QString pasta = PastaNotasFiscais(dirnfe, pastaPrograma_) + QLatin1Char('/')
        + vData.toString(QStringLiteral("yyyyMM"));
    // mkpath also creates missing parents and succeeds when the folder is already there, so later
    // calls in the same month pass.
    if (!QDir().mkpath(pasta))
        throw nfe::ENvNFeException(u8("Não foi possível criar o diretório : ") + pasta);
    // Stored once the folder exists; after a failure caminhoXML() still answers the earlier one.
    caminhoXML_ = pasta;
    nfe::TArquivosConfNFe& arquivos = nfe_.Configuracoes().Arquivos();
    arquivos.SetPathSalvar(pasta);
    arquivos.PathEvento = pasta;
    arquivos.SetPathSchemas(pastaPrograma_ + QStringLiteral("Schemas"));
    arquivos.SetIniServicos(pastaPrograma_ + QStringLiteral("NvNFeServicos.ini"));
    return caminhoXML_;
}

} // namespace nvx::invoicing
