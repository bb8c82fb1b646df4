#pragma once
// The layouts of the export files as the tests check them: each record a list of
// fields with their widths, from the record's type on, and a checker that lays a
// line over its layout.
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace nvx::mail::teste {

struct CampoLeiaute {
    const char* nome;
    int largura;
};
using Leiaute = std::vector<CampoLeiaute>;

// The fields of `linha` by name; a line whose length is not the layout's fails the test.
inline QMap<QString, QString> campos(const QString& linha, const Leiaute& leiaute)
{
    QMap<QString, QString> r;
    int pos = 0;
    for (const CampoLeiaute& c : leiaute) {
        r.insert(QString::fromLatin1(c.nome), linha.mid(pos, c.largura));
        pos += c.largura;
    }
    EXPECT_EQ(linha.size(), pos) << "line " << linha.toStdString();
    return r;
}

// A layout from a pattern of the coupon registers: its literal type, then one field
// per placeholder ("%-20s", "%6s"), named in order.
inline Leiaute doPadrao(const char* padrao, const std::vector<const char*>& nomes)
{
    Leiaute l{{"tipo", 3}};
    size_t i = 0;
    for (const char* p = padrao + 3; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '-')
            ++p;
        int w = 0;
        while (*p >= '0' && *p <= '9')
            w = w * 10 + (*p++ - '0');
        l.push_back({i < nomes.size() ? nomes[i] : "?", w});
        ++i;
    }
    EXPECT_EQ(i, nomes.size()) << padrao;
    return l;
}

inline const Leiaute kCTR = {{"tipo", 3},     {"NPed", 7},  {"OP", 1},    {"Cliforn", 8}, {"Tipo", 1},
                             {"ES", 1},       {"Usuario", 10}, {"Dtped", 8}, {"Hora", 5},  {"VlPed", 8},
                             {"Fpg", 2},      {"Parc", 2},  {"NF", 6},    {"Serie", 2},   {"Vendedor", 10}};
inline const Leiaute kCF = {{"tipo", 2},      {"Nome", 50},   {"Endereco", 70}, {"num", 10},     {"complemento", 20},
                            {"Bairro", 20},   {"Cidade", 20}, {"CEP", 9},       {"Estado", 2},   {"TelRes", 20},
                            {"TelCom", 20},   {"Fax", 20},    {"Contato", 20},  {"Inscr", 15},   {"CGC", 18},
                            {"Emailnfe", 50}, {"FJ", 1},      {"SUBJ1", 3},     {"RAZSOCIAL", 70}, {"CODMUN", 7}};
inline const Leiaute kItemVD = {{"tipo", 3},     {"NBOOK", 6},    {"Di", 1},        {"TpProd", 3},
                                {"PrCusto", 8},  {"QTDE", 4},     {"PrLista", 10},  {"PrUnit", 10},
                                {"Desconto", 10}, {"VlVENDA", 10}};
inline const Leiaute kFIN = {{"tipo", 3},  {"FPG", 2},    {"DC", 1},        {"VlPgto", 8},  {"Banco", 3},
                             {"NDocto", 16}, {"Compl", 4}, {"Descricao", 50}, {"DtPgto", 8}, {"baixa", 9}};
inline const Leiaute kCX = {{"tipo", 2},  {"FPG", 2},       {"DC", 1},        {"NDocto", 16},
                            {"Compl", 4}, {"Valor", 8},     {"Descricao", 50}, {"DtVencto", 8}};
inline const Leiaute kNF = {{"tipo", 2},     {"ES", 1},       {"DtEmissao", 8}, {"CodFiscal", 4}, {"NatOp", 30},
                            {"UF", 2},       {"VLContabil", 8}, {"BaseICMS", 8}, {"AliqICMS", 8},  {"ImpICMS", 8},
                            {"BaseIPI", 8},  {"ImpIPI", 8},   {"VLFrete", 8},   {"VlSeg", 8},     {"VlAcess", 8},
                            {"TOTPROD", 8},  {"DESCONTO", 8}, {"TPNF", 2}};
inline const Leiaute kCabItens = {{"tipo", 1}, {"filial", 3}, {"nped", 7}, {"total", 8},
                                  {"nf", 6},   {"serie", 2},  {"data", 8}};
inline const Leiaute kItemItens = {{"NBOOK", 6}, {"QTDE", 4}, {"PRLISTA", 8}, {"PRUNIT", 8}};
inline const Leiaute kR05 = {{"tipo", 3},       {"filial", 3},     {"Caixa", 2},    {"NumeroDeFabricacao", 20},
                             {"MFAdicional", 1}, {"ModeloDoECF", 20}, {"NUMERODOUSUARIO", 2}, {"NF", 6},
                             {"CCF", 6},        {"CODIGO", 14},    {"DESCRICAO", 50}, {"QTDE", 7},
                             {"unidade", 3},    {"VLUNIT", 8},     {"DESCITEM", 8}, {"VLVENDA", 8},
                             {"TOTALIZADORPARCIAL", 7}, {"CANC", 1}, {"DATA", 8},   {"NPED", 7},
                             {"NITEM", 3}};

} // namespace nvx::mail::teste

// QString shown as text in the failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
