// Tests of the built-in endpoint table: its sections, redirections and addresses
// agree with the published tables it is built from, and every service address is
// https; and of the in-memory INI reader it is read with.
#include "fiscal/nfe_services/tabelaservicos.h"
#include "fiscal/nfe_services/tnviniemmemoria.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace nvx::nfe;

namespace {

// Sets the published tab-separated tables against the built-in INI lines. Three tests load those
// lines into a fresh reader with DefinirLinhas, walk the table rows or the reader's own sections,
// and build section and key names from them for LerTexto. A key that is absent reads as an empty
// text, so a missing entry fails as a plain inequality. The last test feeds the same reader
// hand-written lines, fixing the parsing rules the other three lean on.
TNvIniEmMemoria TabelaEmbutida()
{
    TNvIniEmMemoria ini;
    ini.DefinirLinhas(TabelaServicos::Embutida(QStringLiteral("NvNFeServicos")));
    return ini;
}

// Rows of a copied data table, split at the tabs, without the header.
QList<QStringList> Tabela(const QString& nome)
{
    // NVX_DADOS_NFE has to be a string literal from the build, since it is joined to "/" at
    // compile time. If the file does not open, the test is marked failed and the list comes back
    // empty, so the callers' loops then check nothing more.
    QFile f(QStringLiteral(NVX_DADOS_NFE "/") + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    QList<QStringList> linhas;
    const QList<QByteArray> brutas = f.readAll().split('\n');
    // Starting at 1 drops the header. The trim takes off the CR of CRLF files, and trailing tabs
    // too, so the last column of a row must be filled for its index to exist.
    for (qsizetype i = 1; i < brutas.size(); ++i) {
        if (!brutas[i].trimmed().isEmpty())
            linhas.append(QString::fromUtf8(brutas[i].trimmed()).split(u'\t'));
    }
    return linhas;
}

TEST(TabelaServicosEmbutida, RedirecionaComoATabelaDeAutoridades)
{
    const TNvIniEmMemoria ini = TabelaEmbutida();
    for (const QStringList& c : Tabela(QStringLiteral("authorities.tsv"))) {
        for (const char* amb : {"P", "H"}) {
            // Column 2 is who serves column 1. A row NFCe, CE, SVRS expects NFCe_CE_P to hold
            // Usar=NFCe_SVRS_P, while equal columns expect no redirection.
            const QString secao = c[0] + u'_' + c[1] + u'_' + QLatin1String(amb);
            const QString esperado = c[1] == c[2] ? QString() : c[0] + u'_' + c[2] + u'_' + QLatin1String(amb);
            EXPECT_EQ(ini.LerTexto(secao, QStringLiteral("usar")), esperado) << secao.toStdString();
        }
    }
    // The reverse pass starts from the sections, so it also catches a redirection to a section
    // that does not exist.
    for (const QString& secao : ini.Secoes()) {
        const QString alvo = ini.LerTexto(secao, QStringLiteral("Usar"));
        if (!alvo.isEmpty()) {
            EXPECT_TRUE(ini.SecaoExiste(alvo)) << secao.toStdString() << " -> " << alvo.toStdString();
        }
    }
    // NFC-e of Ceará is served by SVRS, as the published table has it.
    EXPECT_EQ(ini.LerTexto(QStringLiteral("NFCe_CE_P"), QStringLiteral("Usar")), QStringLiteral("NFCe_SVRS_P"));
}

TEST(TabelaServicosEmbutida, TodoEnderecoDaTabelaPublicadaEstaNaSecaoComVersao)
{
    const TNvIniEmMemoria ini = TabelaEmbutida();
    for (const QStringList& c : Tabela(QStringLiteral("endpoints.tsv"))) {
        if (c[3] == QLatin1String("NfeConsultaQR"))
            continue;
        // Two services go by another name in the INI keys; the rest keep the table's name.
        QString servico = c[3];
        if (servico == QLatin1String("RecepcaoEPEC"))
            servico = QStringLiteral("EventoEPEC");
        if (servico == QLatin1String("CscNFCe"))
            servico = QStringLiteral("AdministrarCSCNFCe");
        const QString secao = c[0] + u'_' + c[1] + u'_' + c[2];
        // A row NFe, SP, H, NfeStatusServico, 4.00 is looked up as key NfeStatusServico_4.00 of
        // section NFe_SP_H.
        EXPECT_EQ(ini.LerTexto(secao, servico + u'_' + c[4]), c[7]) << secao.toStdString();
    }
    for (const QStringList& c : Tabela(QStringLiteral("nfce-urls.tsv"))) {
        const QString secao = QStringLiteral("NFCe_") + c[0] + u'_' + c[1];
        const QString chave = c[2] == QLatin1String("qrcode") ? QStringLiteral("URL-QRCode") : QStringLiteral("URL-ConsultaNFCe");
        EXPECT_EQ(ini.LerTexto(secao, chave), c[3]) << secao.toStdString();
    }
}

TEST(TabelaServicosEmbutida, EnderecosDeServicoSaoHttps)
{
    const TNvIniEmMemoria ini = TabelaEmbutida();
    for (const QString& secao : ini.Secoes()) {
        if (secao.startsWith(QLatin1String("SOAP_")) || secao.startsWith(QLatin1String("WSDL_")))
            continue;   // SOAP names, not addresses
        for (const QString& chave : ini.Chaves(secao)) {
            // Usar and SoapAction hold section names, and the URL- pages may be plain http. Chaves
            // gives keys as spelled in the table and these comparisons respect case, so a
            // differently spelled "usar" would be tested as an address.
            if (chave == QLatin1String("Usar") || chave == QLatin1String("SoapAction") || chave == QLatin1String("WSDL")
                || chave.startsWith(QLatin1String("URL-")))
                continue;
            EXPECT_TRUE(ini.LerTexto(secao, chave).startsWith(QLatin1String("https://")))
                << secao.toStdString() << '/' << chave.toStdString();
        }
    }
}

TEST(IniEmMemoria, ChavesSemCaixaNaOrdemDoArquivo)
{
    TNvIniEmMemoria ini;
    // The second header differs only in case, so its keys join the first section.
    ini.DefinirLinhas({QStringLiteral("; comentário"), QStringLiteral("[NFe_X_P]"), QStringLiteral("Zeta_1.00 = z"),
                       QStringLiteral("alfa=a=b"), QStringLiteral("ALFA=repetida"), QString(),
                       QStringLiteral("[nfe_x_p]"), QStringLiteral("Beta=")});
    EXPECT_TRUE(ini.SecaoExiste(QStringLiteral("NFE_X_P")));
    EXPECT_EQ(ini.Chaves(QStringLiteral("nFe_x_P")),
              (QStringList{QStringLiteral("Zeta_1.00"), QStringLiteral("alfa"), QStringLiteral("Beta")}));
    // The value is cut at the first "=", and of two keys differing only in case the first one
    // stays.
    EXPECT_EQ(ini.LerTexto(QStringLiteral("NFe_X_P"), QStringLiteral("ALFA")), QStringLiteral("a=b"));
    EXPECT_EQ(ini.LerTexto(QStringLiteral("NFe_X_P"), QStringLiteral("zeta_1.00")), QStringLiteral("z"));
    EXPECT_EQ(ini.LerTexto(QStringLiteral("NFe_X_P"), QStringLiteral("Falta"), QStringLiteral("-")), QStringLiteral("-"));
    // Beta exists in the other section, yet an unknown section still gives the default.
    EXPECT_EQ(ini.LerTexto(QStringLiteral("Outra"), QStringLiteral("Beta"), QStringLiteral("-")), QStringLiteral("-"));
}

} // namespace
