/*
 * Sets up a temporary program folder and a local authority server, then points the process-wide
 * installation settings and Dirdados at them. The server has to start before the services file is
 * written, because its port goes into each redirected address. Settings and Dirdados are changed
 * only after the steps that can fail, and the destructor undoes them only when that point was
 * reached. The other methods give a second process the same settings, fill the workstation's rows,
 * and append rules to a file in the server's folder.
 */
#include "autoridadeteste.h"
#include "certificadosdeteste.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tabelaservicos.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>

namespace nvx::testing {

namespace {

// The built-in services table with the SP homologation services of NF-e and NFC-e
// pointed at the stand-in.
QByteArray TabelaServicos(int porta)
{
    QStringList linhas = nfe::TabelaServicos::Embutida(QStringLiteral("NvNFeServicos"));
    QString secao;
    for (QString& l : linhas) {
        if (l.startsWith(u'['))
            secao = l.trimmed();
        const qsizetype igual = l.indexOf(u'=');
        if ((secao != u"[NFe_SP_H]" && secao != u"[NFCe_SP_H]") || igual < 0 || l.startsWith(QLatin1String("URL-")))
            continue;
        l = l.left(igual) + QStringLiteral("=https://127.0.0.1:%1/ws/").arg(porta) + l.left(igual);
    }
    return linhas.join(u'\n').toUtf8();
}

} // namespace

AutoridadeDeTeste::~AutoridadeDeTeste()
{
    sefaz_.para();
    // Without a completed inicia, dirdadosAntes_ was never filled, and restoring it would blank
    // Dirdados.
    if (iniciada_) {
        installSettings().clear();
        core::principal().Dirdados = dirdadosAntes_;
    }
}

QString AutoridadeDeTeste::inicia(const QString& pfx, const QString& caPem, const QString& modo)
{
    if (!programa_.isValid())
        return QStringLiteral("sem pasta temporária");
    QDir().mkpath(Servidor());
    if (!QFile::link(QStringLiteral(NVX_NFE_SCHEMAS), Pasta() + QStringLiteral("Schemas")))
        return QStringLiteral("sem a pasta Schemas");
    if (!sefaz_.inicia({QStringLiteral("sefazauto"), ServidorLocal::certificados(), caPem,
                        QStringLiteral(NVX_NFE_SCHEMAS), Servidor(), modo}))
        return sefaz_.erros();
    QFile servicos(Pasta() + QStringLiteral("NvNFeServicos.ini"));
    if (!servicos.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return servicos.fileName();
    servicos.write(TabelaServicos(sefaz_.porta()));
    servicos.close();

    ServidorLocal::preparaRede(Pasta());
    InstallSettings& s = installSettings();
    s.set(QStringLiteral("NFe/ArquivoCA"), QString(ServidorLocal::certificados() + "/ca.pem"));
    s.set(QLatin1String(nfe::TabelaServicos::ChaveServidoresPermitidos), QStringLiteral("127.0.0.1"));
    s.set(QStringLiteral("Certificado/Arquivo"), pfx);

    core::Principal& p = core::principal();
    dirdadosAntes_ = p.Dirdados;
    p.Dirdados = Pasta();
    iniciada_ = true;
    return QString();
}

void AutoridadeDeTeste::InstalacaoDaEstacao(const QString& pasta, const QString& pfx, const QString& ca)
{
    InstallSettings& s = installSettings();
    // Cleared first so that no setting from before survives. The key file is the one in the shared
    // folder because this workstation reads the CFG row whose password and CSC another process
    // sealed.
    s.clear();
    s.set(QStringLiteral("Rede/ArquivoCA"), ca);
    s.set(QStringLiteral("Rede/TempoConexao"), 3);
    s.set(QStringLiteral("Segredo/ArquivoChave"), QString(pasta + QStringLiteral("nvx.key")));
    s.set(QStringLiteral("NFe/ArquivoCA"), ca);
    s.set(QLatin1String(nfe::TabelaServicos::ChaveServidoresPermitidos), QStringLiteral("127.0.0.1"));
    s.set(QStringLiteral("Certificado/Arquivo"), pfx);
}

void AutoridadeDeTeste::Estacao(core::TDM& dm) const
{
    db::Connection& c = dm.connection();
    c.exec(QStringLiteral("insert into base (codigo, simulanfe) values ('77', ?)"), {false});
    c.exec(QStringLiteral("insert into cfg (nrohd, filial, certificadodigital, senha_cert, idcsc, csc) "
                          "values ('1', '001', '0A1B2C', ?, '1', ?)"),
           {Segredo::protege(QString::fromLatin1(CertificadosDeTeste::senha)), Segredo::protege(CSCTeste)});
    // Opened after the inserts so that the dataset holds the new row.
    dm.CFG.setSql(QStringLiteral("select * from cfg"));
    dm.CFG.open();
}

// Appends one line per call, so earlier rules stay in the file: Regra(12, "500", 1.5) adds "12 500
// 1.5".
bool AutoridadeDeTeste::Regra(int nNF, const QString& status, double segundos) const
{
    QFile f(Servidor() + QStringLiteral("regras.txt"));
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return false;
    f.write(QStringLiteral("%1 %2 %3\n").arg(nNF).arg(status).arg(segundos).toUtf8());
    return true;
}

} // namespace nvx::testing
