#pragma once
// Test-only writer of the event computer's files, field by field at the positions of
// their layouts, so that each test builds the variant it needs.
#include <QString>
#include <QStringList>

namespace nvx::consignment::teste {

// A line of `tamanho` blanks with the fields placed at their 1-based positions.
class LinhaFixa {
public:
    explicit LinhaFixa(int tamanho) : l_(tamanho, QLatin1Char(' ')) {}
    // A line written already, for a variant that changes some of its fields.
    explicit LinhaFixa(const QString& linha) : l_(linha) {}
    // Left-aligned text.
    LinhaFixa& t(int de, int ate, const QString& v)
    {
        l_.replace(de - 1, ate - de + 1, v.leftJustified(ate - de + 1, QLatin1Char(' '), true));
        return *this;
    }
    // Right-aligned number, zero-padded (a sign in front of the zeros when negative).
    LinhaFixa& n(int de, int ate, qint64 v)
    {
        const int w = ate - de + 1;
        const QString s = v < 0 ? QStringLiteral("-") + QString::number(-v).rightJustified(w - 1, QLatin1Char('0'))
                                : QString::number(v).rightJustified(w, QLatin1Char('0'));
        l_.replace(de - 1, w, s);
        return *this;
    }
    operator QString() const { return l_; }

private:
    QString l_;
};

struct CtrVD {
    int narq = 1;
    const char* op = "2";
    const char* cliforn = "000001";
    const char* tipo = "C";
    const char* es = "S";
    const char* usuario = "CAIXA1";
    const char* data = "15/03/24";
    qint64 valor = 0;
    const char* nf = "";
    const char* fpg = "R$";
};

inline QString ctrVD(const CtrVD& c)
{
    return LinhaFixa(74).t(1, 3, "CTR").n(4, 10, c.narq).t(11, 11, c.op).t(12, 19, c.cliforn).t(20, 20, c.tipo)
        .t(21, 21, c.es).t(22, 31, c.usuario).t(32, 39, c.data).t(40, 44, "10:30").n(45, 52, c.valor)
        .t(53, 54, c.fpg).n(55, 56, 1).t(57, 62, c.nf).t(63, 64, c.nf[0] ? "1" : "").t(65, 74, "VEND1");
}

inline QString itemVD(const char* nbook, int qtde, qint64 vlvenda, const char* tipo = "CLI")
{
    return LinhaFixa(65).t(1, 3, tipo).t(4, 9, nbook).t(10, 10, "D").t(11, 13, "LIV").n(14, 21, 0).n(22, 25, qtde)
        .n(26, 35, 5000).n(36, 45, 500000).n(46, 55, 0).n(56, 65, vlvenda);
}

inline QString cfVD(const char* nome, const char* cgc, const char* fj = "F", const char* inscr = "")
{
    return LinhaFixa(447).t(1, 2, "CF").t(3, 52, nome).t(53, 122, "RUA A").t(123, 132, "10").t(173, 192, "SAO PAULO")
        .t(193, 201, "01001000").t(202, 203, "SP").t(284, 298, inscr).t(299, 316, cgc)
        .t(317, 366, "nfe@exemplo.com.br").t(367, 367, fj).t(371, 440, nome).n(441, 447, 3550308);
}

inline QString finVD(qint64 valor, const char* data = "15/04/24")
{
    return LinhaFixa(104).t(1, 3, "FIN").t(4, 5, "BL").t(6, 6, "C").n(7, 14, valor).t(18, 33, "DOC1").t(34, 37, "1/1")
        .t(38, 87, "BOLETO EVENTO").t(88, 95, data);
}

inline QString cxVD(qint64 valor)
{
    return LinhaFixa(91).t(1, 2, "CX").t(3, 4, "R$").t(5, 5, "C").n(26, 33, valor).t(34, 83, "VENDA EVENTO")
        .t(84, 91, "15/03/24");
}

inline QString nfVD(qint64 valor)
{
    LinhaFixa l(137);
    l.t(1, 2, "NF").t(3, 3, "S").t(4, 11, "15/03/24").t(12, 15, "5102").t(16, 45, "VENDA").t(46, 47, "SP");
    for (int k = 0; k < 9; ++k)
        l.n(48 + 8 * k, 55 + 8 * k, k == 0 ? valor : 0);
    return l;
}

} // namespace nvx::consignment::teste
