// The rules of the portrait DANFE's boxes: the status and emission-type
// tables, the contingency texts, the street line and the cut of the
// additional information, checked against the cut made one word at a time.
#include "fiscal/nfe_model/nfepartes.h"
#include "fiscal/printing/danfe/regrasretrato.h"
#include "platform/base/utf8.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace nvx::danfe;
using namespace nvx::nfe;
using namespace Qt::StringLiterals;

namespace {

// Each row gives the cancelled flag, the status and the emission type, and expects the text,
// whether the protocol shows, and the banner. The flag and a cancelling status differ in the
// banner: with the flag set, status 100 expects "NF-e CANCELADA" in both places, while 101, 135,
// 151 and 155 without it expect an empty banner. Status 0 depends on the emission type: teNormal
// and teSCAN expect the not-sent text, teFSDA and teDPEC no text but the protocol.
TEST(RegrasRetrato, SituacaoPorStatus)
{
    struct Caso {
        bool cancelada;
        int cStat;
        TdfTipoEmissao tpEmis;
        const char* texto;
        bool protocolo;
        const char* faixa;
    } casos[] = {
        {true, 100, teNormal, "NF-e CANCELADA", true, "NF-e CANCELADA"},
        {false, 100, teNormal, "", true, ""},
        {false, 101, teNormal, "NF-e CANCELADA", true, ""},
        {false, 135, teNormal, "NF-e CANCELADA", true, ""},
        {false, 151, teNormal, "NF-e CANCELADA", true, ""},
        {false, 155, teNormal, "NF-e CANCELADA", true, ""},
        {false, 110, teNormal, "NF-e DENEGADA", true, "NF-e DENEGADA"},
        {false, 301, teNormal, "NF-e DENEGADA", true, "NF-e DENEGADA"},
        {false, 302, teNormal, "NF-e DENEGADA", true, "NF-e DENEGADA"},
        {false, 303, teNormal, "NF-e DENEGADA", true, "NF-e DENEGADA"},
        // 205 is a rejection: its reason, no protocol.
        {false, 205, teNormal, "Rejeicao: NF-e esta denegada", false, ""},
        {false, 0, teNormal, "NF-E NÃO ENVIADA PARA SEFAZ", false, ""},
        {false, 0, teSCAN, "NF-E NÃO ENVIADA PARA SEFAZ", false, ""},
        {false, 0, teFSDA, "", true, ""},
        {false, 0, teDPEC, "", true, ""},
    };
    for (const Caso& c : casos) {
        // The same rejection reason goes into every row, so the rows expecting a fixed text or
        // none also prove that it stays out of them; only 205 expects it back.
        const auto s = SituacaoRetrato(c.cancelada, c.cStat, u"Rejeicao: NF-e esta denegada"_s, c.tpEmis);
        SCOPED_TRACE(c.cStat);
        EXPECT_EQ(s.Texto, u8(c.texto));
        EXPECT_EQ(s.Protocolo, c.protocolo);
        EXPECT_EQ(s.Faixa, u8(c.faixa));
    }
}

// In the teNormal rows the value joins number and date with one blank, a missing number leaves the
// date alone, and a protocoloNFe replaces both, as with "999". For teDPEC the status picks the
// legend: 0 expects the EPEC registration, 100 the authorisation protocol.
TEST(RegrasRetrato, EmissaoPorTipo)
{
    // The key's 44 digits, already in groups of four, are expected back unchanged as the value of
    // the teFSDA and teContingencia rows.
    const QString chave = u"3526 0311 2223 3300 0181 5500 1000 0012 3411 2345 6780"_s;
    struct Caso {
        TdfTipoEmissao tpEmis;
        int cStat;
        const char* nProt;
        const char* protocoloNFe;
        int consultas;
        bool segundo;
        const char* legenda;
        const char* valor;
    } casos[] = {
        {teNormal, 100, "135260000012345", "", 3, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO",
         "135260000012345 05/03/2026 14:10:00"},
        {teNormal, 100, "135260000012345", "999", 3, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", "999"},
        {teNormal, 0, "", "", 0, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", "05/03/2026 14:10:00"},
        {teSVCAN, 100, "1", "", 3, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", "1 05/03/2026 14:10:00"},
        {teFSDA, 0, "", "", 0, true, "DADOS DA NF-E", "3526 0311 2223 3300 0181 5500 1000 0012 3411 2345 6780"},
        {teContingencia, 0, "", "", 0, true, "DADOS DA NF-E",
         "3526 0311 2223 3300 0181 5500 1000 0012 3411 2345 6780"},
        {teDPEC, 0, "", "", 2, false, "NÚMERO DE REGISTRO DO EPEC", ""},
        {teDPEC, 0, "", "EPEC123", 2, false, "NÚMERO DE REGISTRO DO EPEC", "EPEC123"},
        {teDPEC, 100, "1352", "", 2, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", "1352 05/03/2026 14:10:00"},
        {teOffLine, 100, "1352", "", 0, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.tpEmis));
        // Every row receives the receipt date, so the empty values expected for teOffLine and for
        // teDPEC with status 0 show that the date is left out there.
        const auto e = EmissaoRetrato(c.tpEmis, c.cStat, QString::fromLatin1(c.nProt), u"05/03/2026 14:10:00"_s,
                                      QString::fromLatin1(c.protocoloNFe), chave);
        EXPECT_EQ(e.LinhasConsulta, c.consultas);
        EXPECT_EQ(e.SegundoCodigo, c.segundo);
        EXPECT_EQ(e.LegendaProtocolo, u8(c.legenda));
        EXPECT_EQ(e.ValorProtocolo, u8(c.valor));
    }
    // An EPEC with its protocol and no receipt date: the date part is empty.
    EXPECT_EQ(EmissaoRetrato(teDPEC, 100, u"1352"_s, {}, {}, chave).ValorProtocolo, u"1352"_s);
}

TEST(RegrasRetrato, TextosDeContingencia)
{
    EXPECT_EQ(AvisoContingencia(teNormal, {}), QString());
    EXPECT_EQ(AvisoContingencia(teFSDA, {}), u8("DANFE em Contingência - Impresso em decorrência de problemas técnicos"));
    // A protocol does not remove the teOffLine notice, while the same argument empties the teDPEC
    // one below.
    EXPECT_EQ(AvisoContingencia(teOffLine, u"1"_s), u8("DANFE em Contingência - Impresso em decorrência de problemas técnicos"));
    EXPECT_EQ(AvisoContingencia(teDPEC, {}),
              u8("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"));
    EXPECT_EQ(AvisoContingencia(teDPEC, u"1352"_s), QString());

    // Only the parts that exist, never a placeholder of zeros.
    EXPECT_EQ(LinhaContingencia(u"05/03/2026 14:10:00"_s, u"Sefaz fora do ar"_s),
              u8("Data / Hora da entrada em contingência: 05/03/2026 14:10:00 Motivo contingência: Sefaz fora do ar"));
    EXPECT_EQ(LinhaContingencia({}, u"Sefaz fora do ar"_s), u8("Motivo contingência: Sefaz fora do ar"));
    // A reason made of blanks counts as missing, and the date part then ends without a trailing
    // blank.
    EXPECT_EQ(LinhaContingencia(u"05/03/2026 14:10:00"_s, u"  "_s),
              u8("Data / Hora da entrada em contingência: 05/03/2026 14:10:00"));
    EXPECT_EQ(LinhaContingencia({}, {}), QString());
}

// A number "0" drops both the number and its comma, while an empty one keeps the comma and blank.
// The separator `antes` appears only before a complement that exists: "12" with " fundos " and " -
// " gives "Rua das Flores, 12 - fundos".
TEST(RegrasRetrato, Logradouro)
{
    struct Caso {
        const char* nro;
        const char* xCpl;
        const char* antes;
        const char* esperado;
    } casos[] = {{"100", "", " ", "Rua das Flores, 100"},
                 {"0", "", " ", "Rua das Flores"},
                 {"0", "Sala 2", " ", "Rua das Flores Sala 2"},
                 {"", "", " ", "Rua das Flores, "},
                 {"12", " fundos ", " - ", "Rua das Flores, 12 - fundos"}};
    for (const Caso& c : casos) {
        TEndereco e;
        e.xLgr = u" Rua das Flores "_s;
        e.nro = QString::fromLatin1(c.nro);
        e.xCpl = QString::fromLatin1(c.xCpl);
        EXPECT_EQ(LogradouroRetrato(e, QString::fromLatin1(c.antes)), QString::fromLatin1(c.esperado)) << c.nro;
    }
}

// The cut as the form made it: the last delimiter of the current text, one at
// a time, until it fits.
TCorteInformacoes CortePalavraAPalavra(const QString& texto, const std::function<bool(const QString&)>& cabe, int& medidas)
{
    QString atual = texto;
    qsizetype corte = -1;
    // The comma operator counts every measurement, including the last one, which finds that the
    // text fits.
    while (++medidas, !cabe(atual)) {
        qsizetype p = -1;
        for (qsizetype i = atual.size() - 1; i >= 0 && p < 0; --i)
            if (atual[i] == u' ' || atual[i] == u'\r' || atual[i] == u'\n')
                p = i;
        // With no delimiter left to cut at, nothing is visible and the whole text goes to the
        // continuation.
        if (p < 0)
            return {{}, texto};
        corte = p;
        // `atual` is always a prefix of `texto`, so an index found in one is valid in the other.
        atual = texto.left(p);
    }
    // The delimiter at the cut belongs to neither side. In "ab\r\ncd" the first cut falls on the
    // line feed, index 3, giving "ab\r" and "cd"; if that is still too long, the next falls on
    // index 2 and gives "ab" and "\ncd".
    return corte < 0 ? TCorteInformacoes{texto, {}} : TCorteInformacoes{atual, texto.mid(corte + 1)};
}

TEST(RegrasRetrato, CorteIgualAoPalavraAPalavraComPoucasMedidas)
{
    // The fixed seed repeats the same texts on each run, so the `n` shown by a failure is enough
    // to find its case again.
    QRandomGenerator gerador(54);
    const QString letras = u"abcdefghij"_s;
    for (int n = 0; n < 50; ++n) {
        QString texto;
        const int palavras = 1 + int(gerador.bounded(900));
        for (int p = 0; p < palavras; ++p) {
            if (p > 0)
                texto += gerador.bounded(8) == 0 ? u"\r\n"_s : u" "_s;
            const int tamanho = 1 + int(gerador.bounded(12));
            for (int i = 0; i < tamanho; ++i)
                texto += letras[int(gerador.bounded(10))];
        }
        // A box of whole lines of 60 characters, some lines of it.
        const int linhasCaixa = 1 + int(gerador.bounded(12));
        // The line count rounds up: 60 characters make (60 + 59) / 60 = 1 line and 61 make 2. An
        // empty line would give 0, so it is raised to 1, because it still takes up height.
        const auto cabe = [linhasCaixa](const QString& s) {
            int linhas = 0;
            for (const QString& l : QString(s).replace(u"\r\n"_s, u"\n"_s).split(u'\n'))
                linhas += std::max<int>(1, int((l.size() + 59) / 60));
            return linhas <= linhasCaixa;
        };
        int medidasPalavra = 0, medidas = 0;
        const auto esperado = CortePalavraAPalavra(texto, cabe, medidasPalavra);
        const auto corte = CortarInformacoes(texto, [&](const QString& s) {
            ++medidas;
            return cabe(s);
        });
        ASSERT_EQ(corte.visivel, esperado.visivel) << n;
        ASSERT_EQ(corte.continuacao, esperado.continuacao) << n;
        // At most 899 separators of one or two characters leave 1798 places to cut, fewer than
        // 2^11 = 2048. A search by halves therefore stays within 16 measurements, where going word
        // by word can take hundreds.
        EXPECT_LE(medidas, 16) << n;
    }
}

TEST(RegrasRetrato, CorteSemDelimitadorLevaTudoParaAContinuacao)
{
    const auto curto = [](const QString& s) { return s.size() <= 10; };
    // Exactly 10 characters still fit, so the limit itself leaves no continuation.
    EXPECT_EQ(CortarInformacoes(u"0123456789"_s, curto).continuacao, QString());
    const auto corte = CortarInformacoes(u"01234567890123"_s, curto);
    EXPECT_EQ(corte.visivel, QString());
    EXPECT_EQ(corte.continuacao, u"01234567890123"_s);
    // A first word that alone does not fit: nothing of it is lost.
    const auto longo = CortarInformacoes(u"012345678901234 abc"_s, curto);
    // The sum must equal the input, blank included. A cut at the blank would drop it and fail
    // here, so the text has to stay whole on one side.
    EXPECT_EQ(longo.visivel + longo.continuacao, u"012345678901234 abc"_s);
}

} // namespace
