/*
 * Resolves a service's address, SOAP names and layout version from a table of sections, picks
 * schema files, writes XML to disk and reports errors through one log hook. LerServicoDeParams
 * drives the lookup: it composes a section name, reads it through LerServicoChaveDeParams, follows
 * redirections to other sections and then lets the schema folder settle the version. The table is
 * loaded on first use and the list of schema files is kept until the folder changes. Errors pass
 * through GerarException, which returns normally when the hook marks them handled, so code after
 * such a call can still run.
 */
#include "fiscal/nfe_services/tnvdfe.h"

#include "fiscal/nfe_model/envdfeexception.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace nvx::nfe {

namespace {

const QString SeparadorVersao = QStringLiteral("_v");

QString Aspas(const QString& texto)
{
    return u'"' + texto + u'"';
}

} // namespace

TNvDFe::TNvDFe() : TNvDFe([](TNvDFe* dono) { return std::make_unique<TConfiguracoes>(dono); }) {}

// The factory receives this object while it is still being built: ssl_ and the service table come
// later in declaration order, so it may store the pointer but must not reach them through it.
TNvDFe::TNvDFe(std::function<std::unique_ptr<TConfiguracoes>(TNvDFe*)> criarConfiguracoes)
    : configuracoes_(criarConfiguracoes(this)), ssl_(std::make_unique<TDFeSSL>())
{
    // GetNameSpaceURI of a derived component is not reachable from here: its
    // constructor sets SSL().NameSpaceURI.
    ssl_->NameSpaceURI = GetNameSpaceURI();
    configuracoes_->LigarSSL(*ssl_);
}

TNvDFe::~TNvDFe() = default;

QString TNvDFe::SchemaDoServico(const QString&) const
{
    return QString();
}

QString TNvDFe::GetNomeModeloDFe() const
{
    return QString();
}

QString TNvDFe::GetNameSpaceURI() const
{
    return QString();
}

void TNvDFe::CarregarTabelaServicos(bool ApenasSeNecessario)
{
    if (ApenasSeNecessario && servicosCarregados_)
        return;
    TWebServicesConf& ws = configuracoes_->WebServices();
    // Text already in Params wins over the services file, even on a forced reload; the file is
    // read when Params is empty.
    if (ws.Params.isEmpty()) {
        const QString aviso = ws.LerParams(configuracoes_->Arquivos().IniServicos());
        if (!aviso.isEmpty()) {
            // A notice from the reading does not stop the load, so the hook's answer in tratado is
            // not consulted.
            qInfo().noquote() << aviso;
            bool tratado = false;
            FazerLog(aviso, tratado);
        }
    }
    servicos_.DefinirLinhas(ws.Params);
    servicosCarregados_ = true;
}

void TNvDFe::LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao,
                                     QString& URL)
{
    URL.clear();
    const double pedida = Versao;
    double achada = 0;
    CarregarTabelaServicos(true);
    // An unknown section leaves URL empty and Versao as it came, whereas a known section without a
    // fitting versioned key sets Versao to 0.
    if (!servicos_.SecaoExiste(NomeSessao))
        return;
    const QString prefixo = NomeServico.toUpper() + u'_';
    QString chave = prefixo + VersaoParaTexto(pedida);
    if (pedida > 0 && !servicos_.LerTexto(NomeSessao, chave).isEmpty())
        achada = pedida;
    // With 4.00 asked and keys for 2.00, 3.10 and 5.00, achada goes to 2, then 3.1, and 5 fails
    // the upper bound. When no version is asked, nothing can pass both tests and the key without
    // version is read below.
    if (achada == 0) {
        for (const QString& k : servicos_.Chaves(NomeSessao)) {
            if (!k.toUpper().startsWith(prefixo))
                continue;
            const double v = TextoParaVersao(k.mid(prefixo.size()));
            if (v > achada && v <= pedida) {
                achada = v;
                chave = k;
            }
        }
    }
    Versao = achada;
    URL = servicos_.LerTexto(NomeSessao, achada > 0 ? chave : NomeServico);
}

void TNvDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                                const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                                QString& SoapAction)
{
    if (ModeloDFe.isEmpty())
        GerarException(QString::fromUtf8("ModeloDFe não pode ser vazio"));
    if (UF.isEmpty())
        GerarException(QString::fromUtf8("UF não pode ser vazia"));
    const QString& tabela = configuracoes_->WebServices().ResourceName;
    // Model NFe, state SP and production give NFe_SP_P; any other environment ends in H.
    QString secao = ModeloDFe + u'_' + UF + u'_' + (TipoAmbiente == taProducao ? u'P' : u'H');

    // A working copy: Versao must keep the version asked, because each redirection starts again
    // from it.
    double v = Versao;
    // The address, and the SOAP names from the auxiliary sections the section names.
    auto lerSecao = [&] {
        LerServicoChaveDeParams(secao, NomeServico, v, URL);
        // The version found for one name becomes the ceiling for the next: an address at 4.00 and
        // a WSDL at 3.10 leave SoapAction looking for 3.10 or lower.
        for (auto [chave, destino] : {std::pair{"WSDL", &Servico}, std::pair{"SoapAction", &SoapAction}}) {
            destino->clear();
            const QString auxiliar = servicos_.LerTexto(secao, QLatin1String(chave));
            // An auxiliary section without this service keeps the version of the address.
            double va = v;
            if (!auxiliar.isEmpty() && servicos_.SecaoExiste(auxiliar))
                LerDeParams(auxiliar, NomeServico, va, *destino);
            if (va > 0)
                v = va;
        }
    };
    lerSecao();

    // The trail of sections gone through, tested at the top of each round to detect a chain of
    // redirections that comes back on itself.
    QString visitadas;
    while (URL.isEmpty()) {
        if (visitadas.contains(secao))
            GerarException(QString::fromUtf8("Redirecionamento circular detectado: Sessão ") + Aspas(secao)
                           + QString::fromUtf8(" no arquivo ") + Aspas(tabela));
        visitadas += u';' + secao;
        if (!servicos_.SecaoExiste(secao))
            GerarException(QString::fromUtf8("Sessão ") + Aspas(secao)
                           + QString::fromUtf8(", não encontrada no arquivo ") + Aspas(tabela));
        const QString alvo = servicos_.LerTexto(secao, QStringLiteral("Usar"));
        if (alvo.isEmpty())
            GerarException(QString::fromUtf8("URL para o serviço ") + Aspas(NomeServico)
                           + QString::fromUtf8(" não encontrada na sessão ") + Aspas(secao)
                           + QString::fromUtf8(" no arquivo ") + Aspas(tabela));
        secao = alvo;
        // The failed section may have left v at 0, which would rule out the versioned keys of the
        // next one.
        v = Versao;
        lerSecao();
    }

    const QString schema = SchemaDoServico(NomeServico);
    if (!schema.isEmpty()) {
        // The schema search starts from the version asked, not from the table's, and its result
        // takes precedence; 0 means no schema matched and keeps the table's version.
        double sv = Versao;
        LocalizarArquivoSchema(schema, sv);
        if (sv > 0)
            v = sv;
    }
    // An address found under a key without version leaves v at 0, and the caller then keeps the
    // version it asked for.
    if (v > 0)
        Versao = v;
}

void TNvDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                                const QString& NomeServico, double& Versao, QString& URL)
{
    QString servico, soapAction;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soapAction);
}

double TNvDFe::LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                                 const QString& NomeServico, double VersaoBase)
{
    QString url;
    // VersaoBase is a by-value copy used as the in-out argument, so the caller's variable does not
    // change and the resolved version comes back as the result.
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
    return VersaoBase;
}

QString TNvDFe::LerURLDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                               const QString& NomeServico, double VersaoBase)
{
    QString url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
    return url;
}

QString TNvDFe::VersaoDoNomeSchema(const QString& ArqSchema)
{
    // A name such as nfe_v4.00.xsd yields 4.00; without the marker the result is empty, which
    // TextoParaVersao turns into 0.
    const qsizetype inicio = ArqSchema.indexOf(SeparadorVersao);
    if (inicio < 0)
        return QString();
    const qsizetype comeco = inicio + SeparadorVersao.size();
    const qsizetype fim = ArqSchema.indexOf(QLatin1String(".xsd"), comeco, Qt::CaseInsensitive);
    return fim < 0 ? ArqSchema.mid(comeco) : ArqSchema.mid(comeco, fim - comeco);
}

QString TNvDFe::VersaoParaTexto(double Versao)
{
    // Two decimals with a point, so 4 becomes 4.00 and 3.1 becomes 3.10; table keys and schema
    // file names must be spelled that way to match exactly.
    return Versao <= 0 ? QString() : QString::number(Versao, 'f', 2);
}

double TNvDFe::TextoParaVersao(const QString& Texto)
{
    QString t = Texto.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Unreadable text counts as 0, which the searches treat as no version.
    return ok ? v : 0;
}

QString TNvDFe::LocalizarArquivoSchema(const QString& NomeSchema, double& Versao)
{
    if (NomeSchema.isEmpty())
        return QString();
    const QString pasta = configuracoes_->Arquivos().PathSchemas();
    // The list is read again when the folder changes or the list is empty; a file added later to
    // the same folder goes unnoticed while the list holds names.
    if (pasta != pastaSchemas_) {
        schemas_.clear();
        pastaSchemas_ = pasta;
    }
    if (schemas_.isEmpty()) {
        QDir dir(pasta);
        for (const QString& nome : dir.entryList(QDir::Files)) {
            if (nome.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive))
                schemas_.append(nome);
        }
        if (schemas_.isEmpty())
            GerarException(QString::fromUtf8("Nenhum arquivo de Schema encontrado na pasta: \r\n") + pasta);
        schemas_.sort(Qt::CaseInsensitive);
    }

    const QString desejado = NomeSchema + (Versao != 0 ? SeparadorVersao + VersaoParaTexto(Versao) : QString())
                             + QStringLiteral(".xsd");
    QString resultado;
    for (const QString& nome : schemas_) {
        if (nome.compare(desejado, Qt::CaseInsensitive) == 0) {
            resultado = nome;
            break;
        }
    }
    if (resultado.isEmpty()) {
        double melhor = 0;
        // With 4.00 asked and only 2.00 and 3.10 on disk, 3.10 is chosen. When nothing fits,
        // Versao becomes 0 and the path returned is empty.
        if (Versao > 0) {
            const QString prefixo = NomeSchema + SeparadorVersao;
            for (const QString& nome : schemas_) {
                if (!nome.startsWith(prefixo, Qt::CaseInsensitive))
                    continue;
                const double v = TextoParaVersao(VersaoDoNomeSchema(nome));
                if (v > 0 && v > melhor && v <= Versao) {
                    resultado = nome;
                    melhor = v;
                }
            }
        }
        Versao = melhor;
    }
    // The two parts are joined as they are, so the configured folder has to end in a separator.
    return resultado.isEmpty() ? resultado : pasta + resultado;
}

bool TNvDFe::Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath,
                    bool ConteudoEhUTF8)
{
    const QFileInfo info(NomeArquivo);
    const QString nome = info.fileName();
    if (nome.isEmpty()) {
        GerarException(QString::fromUtf8("Erro ao salvar."), QString::fromUtf8("Nome de arquivo não informado"));
        // Reached when the log hook has marked the error as handled; otherwise the call above
        // throws.
        return false;
    }
    // The folder comes from the file name if it has one, then from aPath, then from the settings.
    QString pasta = NomeArquivo.contains(u'/') ? info.path() : QString();
    if (pasta.isEmpty())
        pasta = aPath;
    if (pasta.isEmpty())
        pasta = configuracoes_->Arquivos().PathSalvar();
    pasta = pasta.trimmed();
    if (!pasta.endsWith(u'/'))
        pasta.append(u'/');

    QString texto = ConteudoXML;
    texto.remove(QStringLiteral("<-><->"));
    const QString cabeca = texto.left(50);
    const qsizetype encoding = cabeca.indexOf(QLatin1String("encoding"), 0, Qt::CaseInsensitive);
    const bool declaraUtf8 =
        encoding >= 0 && cabeca.indexOf(QLatin1String("utf-8"), encoding, Qt::CaseInsensitive) > encoding;
    // Text flagged as UTF-8 holds one byte per character, and Latin-1 gives those bytes back. An
    // accented e held as two such characters stays two bytes, whereas toUtf8 would encode it again
    // into four.
    QByteArray bytes = ConteudoEhUTF8 ? texto.toLatin1() : texto.toUtf8();
    if (!declaraUtf8)
        bytes.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    if (!QDir().mkpath(pasta)) {
        GerarException(QString::fromUtf8("Erro ao salvar."), QString::fromUtf8("Não foi possível criar a pasta ") + pasta);
        return false;
    }
    QSaveFile arquivo(pasta + nome);
    // The target is replaced at commit, so a failed open or write leaves an existing file with its
    // former content.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit()) {
        GerarException(QString::fromUtf8("Erro ao salvar."), arquivo.errorString());
        return false;
    }
    return true;
}

void TNvDFe::FazerLog(const QString& Msg, bool& Tratado)
{
    // Reset before the hook runs, so with no hook or an empty message the event counts as not
    // handled.
    Tratado = false;
    if (!Msg.isEmpty() && OnGerarLog)
        OnGerarLog(Msg, Tratado);
}

void TNvDFe::GerarException(const QString& Msg, const QString& causa)
{
    const QString texto = causa.isEmpty() ? Msg : Msg + QStringLiteral("\r\n") + causa;
    bool tratado = false;
    // The prefix goes to the log alone; the exception carries the text without it.
    FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
    if (!tratado)
        throw ENvDFeException(texto);
}

void TNvDFe::GerarException(const QString& Msg, const std::exception* E)
{
    QString causa;
    // The component's own exceptions supply their message as a QString; others are decoded from
    // what() as UTF-8, and a null pointer adds no cause.
    if (const auto* dfe = dynamic_cast<const ENvDFeException*>(E))
        causa = dfe->mensagem();
    else if (E)
        causa = QString::fromUtf8(E->what());
    GerarException(Msg, causa);
}

} // namespace nvx::nfe
