#pragma once
// The titles of the remittance references: three payers (an accented one, one
// with a collection address and a check digit "X", a plain one) and the helpers
// that build payers and work-list entries.
#include "platform/base/utf8.h"
#include "receivables/remessas/entradaremessa.h"

#include <vector>

namespace nvx::receivables::testes {

inline PagadorBoleto pagador(const QString& codigo, const QString& razao, const QString& cgc, const QString& rua,
                             const QString& num, const QString& complemento, const QString& cep,
                             const QString& cidade, const QString& uf)
{
    PagadorBoleto p;
    p.CODIGO = codigo;
    p.NOME = razao;
    p.RAZSOCIAL = razao;
    p.CGC = cgc;
    p.ENDERECO = rua;
    p.NUM = num;
    p.COMPLEMENTO = complemento;
    p.CEP = cep;
    p.CIDADE = cidade;
    p.ESTADO = uf;
    return p;
}

inline EntradaRemessa entrada(const QString& ndocto, const QString& nrobanco, double valor, const QDate& vencto,
                              const PagadorBoleto& p)
{
    EntradaRemessa e;
    e.NDOCTO = ndocto;
    e.NROBANCO = nrobanco;
    e.VALOR = nvx::Currency::fromDouble(valor);
    e.DTVENCTO = vencto;
    e.pagador = p;
    e.CLIFORN = p.CODIGO;
    return e;
}

// The three titles of the references: an accented payer, a payer with a
// collection address (digit "X") whose district is not sent, a plain one.
inline std::vector<EntradaRemessa> tresTitulos()
{
    PagadorBoleto cobranca = pagador("000200", nvx::u8("Editora Água Viva Ltda"), "11.444.777/0001-61", "Rua Longe",
                                     "1", "", "90000-000", "Porto Alegre", "RS");
    cobranca.ENDC = QStringLiteral("Caixa Postal 1234");
    cobranca.CEPC = QStringLiteral("01000-000");
    cobranca.CIDC = nvx::u8("São Paulo");
    cobranca.UFC = QStringLiteral("SP");
    cobranca.BAIRRO = QStringLiteral("Moinhos");
    PagadorBoleto jose = pagador("000100", nvx::u8("José da Conceição"), "529.982.247-25", nvx::u8("Rua São João"),
                                 "45", "apto 2", "20500-100", "Rio de Janeiro", "RJ");
    jose.BAIRRO = QStringLiteral("Centro");
    PagadorBoleto maria = pagador("000300", "Maria Souza", "123.456.789-09", "Av. Brasil", "1000", "", "20000-000",
                                  nvx::u8("Niterói"), "RJ");
    maria.BAIRRO = nvx::u8("Icaraí");
    return {entrada("00012301", "000427", 150.50, QDate(2024, 4, 10), jose),
            entrada("00012302", "00043X", 1234.56, QDate(2024, 4, 15), cobranca),
            entrada("00012303", "000445", 99.99, QDate(2024, 4, 20), maria)};
}

} // namespace nvx::receivables::testes
