#include "exchange/ftp/tfrmftp.h"
#include "core/principal/arquivosversao.h"
#include "core/principal/perfisservidor.h"
#include "core/sistema/tdm.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace nvx::exchange {

namespace {

using core::DM;

QString empresa(const char* campo)
{
    return DM && DM->Empr.active() ? DM->Empr[QString::fromLatin1(campo)].asString().trimmed() : QString();
}

bool empresaFlag(const char* campo)
{
    return DM && DM->Empr.active() && DM->Empr[QString::fromLatin1(campo)].asBoolean();
}

// "host", "host:porta", an IPv6 literal, or "[IPv6]:porta".
struct Endereco {
    QString host;
    int porta = 21;
    bool ipv6 = false;
};

Endereco endereco(const QString& texto)
{
    Endereco e;
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype fim = t.indexOf(QLatin1Char(']'));
        e.host = t.mid(1, fim - 1);
        if (t.mid(fim + 1).startsWith(QLatin1Char(':')))
            e.porta = t.mid(fim + 2).toInt();
        e.ipv6 = true;
    } else if (t.count(QLatin1Char(':')) == 1) {
        e.host = t.section(QLatin1Char(':'), 0, 0);
        e.porta = t.section(QLatin1Char(':'), 1).toInt();
    } else {
        e.host = t;
        e.ipv6 = t.contains(QLatin1Char(':'));
    }
    if (e.porta <= 0)
        e.porta = 21;
    return e;
}

// A date "dd/mm/yy" of the version file, its year read as 20yy.
bool dataVersao(const QString& texto, QDate& data)
{
    data = core::DataArquivoVersao(texto);
    return data.isValid();
}

QDate dataTabela(const db::Query& q, const char* campo)
{
    if (q.eof())
        return QDate();
    const db::Field& f = q[QString::fromLatin1(campo)];
    return f.isNull() ? QDate() : f.asDate();
}

} // namespace

TFrmFtp::TFrmFtp(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmFtp"));
    setWindowTitle(QStringLiteral("FTP/ZipMaster"));
    auto* lay = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    LblStatus = new QLabel(QStringLiteral("Aguarde..."), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setMaximum(4);
    Barra1->setValue(0);
    lay->addWidget(Image1);
    lay->addWidget(LblStatus);
    lay->addWidget(Barra1);
}

TFrmFtp::~TFrmFtp()
{
    Desconectar();
}

bool TFrmFtp::NomeSimples(const QString& Arquivo)
{
    if (Arquivo.isEmpty() || Arquivo == QLatin1String(".") || Arquivo.contains(QLatin1String("..")))
        return false;
    for (QChar c : Arquivo)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

void TFrmFtp::ConfigFTP(const QString& Operacao)
{
    Host = User = Pass = Dir = Host2 = User2 = Pass2 = Dir2 = Host3 = User3 = Pass3 = Dir3 = QString();
    FtpPassivo = empresaFlag(Operacao == QLatin1String("SiteExt") ? "FTPPASSIVO_SITE" : "FTPPASSIVO");
    if (Operacao == QLatin1String("FtpSinc")) {
        Host = empresa("FTP");
        User = empresa("USERFTP");
        Pass = empresa("SENHAFTP");
        Dir = empresa("DIRFTP");
        return;
    }
    if (Operacao == QLatin1String("SiteExt")) {
        Host = empresa("FTP_SITE");
        User = empresa("USERFTP_SITE");
        Pass = empresa("SENHAFTP_SITE");
        Dir = empresa("DIRFTP_SITE");
        return;
    }
    const core::PerfilServidor p = core::perfilServidor(Operacao);
    const QString minusculo = Operacao.toLower();
    const bool vp = Operacao == QLatin1String("VP");
    const QString pastaAtualizacao = vp ? QStringLiteral("nvplus")
                                     : Operacao == QLatin1String("Sistema") ? QStringLiteral("ctrversao")
                                                                             : QStringLiteral("ctrversao/") + minusculo;
    const QString pastaMinuscula = vp ? QStringLiteral("nvplus") : QStringLiteral("/") + minusculo;
    auto preenche = [&](int i, QString& h, QString& u, QString& s, QString& d, const QString& padrao) {
        const core::ServidorPerfil& v = p.servidores[i];
        h = v.host;
        u = v.usuario;
        s = v.senha;
        d = v.pasta.isEmpty() && !h.isEmpty() ? padrao : v.pasta;
    };
    preenche(0, Host, User, Pass, Dir, pastaAtualizacao);
    preenche(1, Host2, User2, Pass2, Dir2, pastaMinuscula);
    if (!vp)
        preenche(2, Host3, User3, Pass3, Dir3, pastaMinuscula);
}

bool TFrmFtp::tenta(const QString& host, const QString& usuario, const QString& senhaGuardada, const QString& pasta,
                    bool ipv6)
{
    ftp_.desconecta();
    const Endereco e = endereco(host);
    net::ContaFtp c;
    c.host = e.host;
    c.porta = e.porta;
    c.usuario = usuario;
    c.ipv6 = ipv6;
    c.passivo = passivo_;
    if (!Segredo::revela(senhaGuardada, c.senha))
        return false;
    return ftp_.conecta(c, pasta);
}

bool TFrmFtp::Conectar(const QString& Operacao)
{
    Desconectar();
    ConfigFTP(Operacao);
    bool ok = false;
    if (empresa("ESTADO") == QLatin1String("RJ") && (!Host3.isEmpty() || !Host2.isEmpty())) {
        passivo_ = true;
        ok = !Host3.isEmpty() ? tenta(Host3, User3, Pass3, Dir3, true) : tenta(Host2, User2, Pass2, Dir2, true);
    }
    if (FtpPassivo)
        passivo_ = true;
    if (!ok && !Host.isEmpty())
        ok = tenta(Host, User, Pass, Dir, false);
    if (!ok && !Host2.isEmpty()) {
        const bool v6 = endereco(Host2).ipv6;
        if (v6)
            passivo_ = true;
        ok = tenta(Host2, User2, Pass2, Dir2, v6);
    }
    if (!ok) {
        ftp_.desconecta();
        ui::ui().message(QStringLiteral("Conexão ao Servidor FTP"),
                         u8("Não foi possivel conectar ao servidor.\r Tente novamente mais tarde"), ui::Icon::Error);
    }
    QCoreApplication::processEvents();
    return ok;
}

void TFrmFtp::Desconectar()
{
    ftp_.desconecta();
}

bool TFrmFtp::Baixar(const QString& DirLocal, const QString& Arquivo)
{
    return NomeSimples(Arquivo) && ftp_.baixa(Arquivo, QDir(DirLocal).filePath(Arquivo));
}

bool TFrmFtp::Subir(const QString& DirLocal, const QString& Arquivo)
{
    return NomeSimples(Arquivo) && ftp_.envia(QDir(DirLocal).filePath(Arquivo), Arquivo, true);
}

bool TFrmFtp::Excluir(const QString& Arquivo)
{
    return NomeSimples(Arquivo) && ftp_.exclui(Arquivo);
}

int TFrmFtp::Publicar(const QString& Operacao, const QString& Local, const QString& Remoto)
{
    if (!Conectar(Operacao))
        return -1;
    bool ok = false;
    if (NomeSimples(Remoto)) {
        ftp_.exclui(Remoto); // absent the first time
        ok = ftp_.envia(Local, Remoto, false);
    }
    Desconectar();
    return ok ? 1 : 0;
}

bool TFrmFtp::Descompactar(const QString& DirLocal, const QString& Arquivo)
{
    if (NomeSimples(Arquivo) && archive::ArquivoZip::descompacta(QDir(DirLocal).filePath(Arquivo), DirLocal))
        return true;
    ui::ui().message(QStringLiteral("Conexão ao Servidor FTP"),
                     u8("Erro ao descompactar arquivo ") + Arquivo + QStringLiteral("\rTente novamente mais tarde"),
                     ui::Icon::Error);
    return false;
}

int TFrmFtp::Checa_VerImp(const QString& Operacao, const QString& DirExe, const QString& Dir_Local, const QString& Tabela,
                          const QString& Tipo, QString& Ver_IBPT, QDate& DtIBPT, QDate& DtCEST, QDate& DtICMS,
                          QDate& DtFCP)
{
    const QString arquivo = QDir(DirExe).filePath(QStringLiteral("VER_IMPOSTOS.TXT"));
    const bool normal = Tipo == QLatin1String("Normal");
    QFile::remove(arquivo);
    if (!Conectar(Operacao)) {
        if (normal)
            ui::ui().message(QStringLiteral("Atualização Impostos"), QStringLiteral("Erro ao acessar o Servidor FTP."),
                             ui::Icon::Error);
        return -1;
    }
    if (!Baixar(Dir_Local, QStringLiteral("VER_IMPOSTOS.TXT"))) {
        QFile::remove(arquivo);
        if (normal)
            ui::ui().message(QStringLiteral("Atualização Impostos"),
                             u8("Erro ao baixar arquivo de Versões da Tabela de Impostos."), ui::Icon::Error);
        return -1;
    }

    QFile f(arquivo);
    if (!DM || !f.open(QIODevice::ReadOnly))
        return -1;
    const QString linha = QString::fromLatin1(f.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("SELECT DTIBPT, DTCEST, DTICMS, DTFCP FROM VER_IMPOSTOS"));
    q.open(); // no row: nothing loaded yet, every date differs
    if (Tabela == QLatin1String("IBPT/CEST")) {
        QDate ibpt, cest;
        if (!dataVersao(linha.mid(10, 8), ibpt) || !dataVersao(linha.mid(18, 8), cest))
            return -1;
        Ver_IBPT = linha.left(10).trimmed();
        DtIBPT = ibpt;
        DtCEST = cest;
        const bool mesmoIbpt = dataTabela(q, "DTIBPT") == DtIBPT;
        if (mesmoIbpt && dataTabela(q, "DTCEST") == DtCEST)
            return 0;
        return mesmoIbpt ? 1 : 2;
    }
    QDate icms, fcp = DtFCP;
    if (!dataVersao(linha.mid(26, 8), icms))
        return -1;
    if (!linha.mid(34, 8).trimmed().isEmpty() && !dataVersao(linha.mid(34, 8), fcp))
        return -1;
    DtICMS = icms;
    DtFCP = fcp;
    const bool mesmoIcms = dataTabela(q, "DTICMS") == DtICMS;
    if (mesmoIcms && dataTabela(q, "DTFCP") == DtFCP)
        return 0;
    return mesmoIcms ? 2 : 1;
}

} // namespace nvx::exchange
