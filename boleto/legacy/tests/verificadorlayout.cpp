/*
 * Judges finished remittance files by their bytes alone, without using the code that writes them,
 * and builds reference files from hand-written field listings. Both checkers first test size, line
 * ends and byte range, and return at once if anything is wrong; the column checks that follow rely
 * on whole records. Findings are collected as texts, so an empty list means that the file passed,
 * while a faulty reference listing is reported through GoogleTest expectations. Columns count from
 * 1 with both ends included, as in bank layouts, but loops over lines and bytes count from 0.
 */
#include "boleto/legacy/tests/verificadorlayout.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace verificador {

QList<QByteArray> registros(const QByteArray& arquivo)
{
    QList<QByteArray> linhas = arquivo.split('\n');
    // The final LF leaves an empty piece after it: "A\r\nB\r\n" splits into three. Dropping it
    // keeps the number of records right.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (QByteArray& l : linhas)
        if (l.endsWith('\r'))
            l.chop(1);
    return linhas;
}

// Reads a listing where "1-2 [01]" sets columns 1 to 2 and "3-5 [0]*" fills 3 to 5 with "000". A
// line "--" ends a record; empty lines and those starting with '#' are skipped. Lines must end in
// a bare LF, since a CR would stay in the line and spoil the match.
QByteArray referencia(const QString& caminho, int largura)
{
    QFile f(caminho);
    // EXPECT and not ASSERT here and below: the fatal form returns without a value, which a
    // function returning QByteArray does not allow.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    // The greedy middle group runs to the last closing bracket, so a value may itself contain
    // brackets.
    static const QRegularExpression linhaCampo(QStringLiteral("^(\\d+)-(\\d+) \\[(.*)\\](\\*?)$"));
    const std::string nome = caminho.toStdString();
    QByteArray arquivo;
    QByteArray registro;
    const auto fechaRegistro = [&] {
        EXPECT_EQ(registro.size(), largura) << nome << " record " << registro.toStdString();
        arquivo += registro + "\r\n";
        registro.clear();
    };
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        // Latin-1 turns each byte into one character and back, so the widths counted here are
        // bytes of the file.
        const QString linha = QString::fromLatin1(bruta);
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha == QLatin1String("--")) {
            fechaRegistro();
            continue;
        }
        const QRegularExpressionMatch m = linhaCampo.match(linha);
        EXPECT_TRUE(m.hasMatch()) << linha.toStdString();
        const int de = m.captured(1).toInt();
        // Both ends belong to the field, so 3-5 is 3 columns wide.
        const int tamanho = m.captured(2).toInt() - de + 1;
        QByteArray valor = m.captured(3).toLatin1();
        if (!m.captured(4).isEmpty())
            valor = valor.repeated(tamanho);
        // Fields must follow each other without gap or overlap: the next one starts one past the
        // bytes gathered so far.
        EXPECT_EQ(de, registro.size() + 1) << nome << ": " << linha.toStdString();
        EXPECT_EQ(valor.size(), tamanho) << nome << ": " << linha.toStdString();
        registro += valor;
    }
    // The last record has no "--" after it and is closed here. A listing that ended in "--" would
    // add an empty record and fail the width check.
    fechaRegistro();
    return arquivo;
}

QByteArray campo(const QByteArray& registro, int de, int ate)
{
    // Columns 127 to 139 become mid(126, 13). A record that ends earlier gives a shorter or empty
    // result and no error.
    return registro.mid(de - 1, ate - de + 1);
}

namespace {

// The file's size, and each line `largura` bytes of 32-126 followed by CR LF;
// `cadaLinha` adds what else a sound line must hold.
QStringList linhasDoArquivo(const QByteArray& arquivo, int largura, int esperadas,
                            const std::function<void(const QByteArray&, int, QStringList&)>& cadaLinha)
{
    QStringList p;
    // CR and LF are part of the step: 402 bytes a line for 400 columns.
    const int passo = largura + 2;
    if (arquivo.size() != esperadas * passo)
        p << QStringLiteral("file has %1 bytes, expected %2").arg(arquivo.size()).arg(esperadas * passo);
    // Lines are cut at fixed offsets, not at their line ends, so one lost byte is reported for its
    // own line and shifts those after it. The condition also takes in an incomplete piece at the
    // end.
    for (int i = 0; i * passo < arquivo.size(); ++i) {
        const QByteArray linha = arquivo.mid(i * passo, passo);
        if (linha.size() != passo || !linha.endsWith("\r\n")) {
            p << QStringLiteral("line %1 is not %2 bytes and CR LF").arg(i + 1).arg(largura);
            // Skipping the line keeps the byte loop inside its bounds and hands `cadaLinha`
            // complete lines only.
            continue;
        }
        for (int j = 0; j < largura; ++j) {
            // Unsigned, so that the comparison with 0xC7 holds and the message shows 0 to 255.
            const auto b = static_cast<unsigned char>(linha.at(j));
            // Bank 756 spells "COBRANÇA" in its header with the Windows-1252 "Ç".
            const bool cedilha756 = i == 0 && j == 17 && b == 0xC7 && linha.mid(8, 3) == "A01"
                                    && linha.mid(76, 3) == "756";
            if ((b < 32 || b > 126) && !cedilha756)
                p << QStringLiteral("line %1 byte %2 is %3").arg(i + 1).arg(j + 1).arg(b);
        }
        // problemas500 passes an empty function, and calling that would throw
        // std::bad_function_call.
        if (cadaLinha)
            cadaLinha(linha, i, p);
    }
    return p;
}

} // namespace

// First and last column of the nosso número, then the last column of the payer's name, which
// starts at 235. For 341 that is 8 columns for the number and 30 for the name. A code not listed
// gets the values of 356.
PosicoesTitulo posicoesTitulo(const QByteArray& banco)
{
    if (banco == "033")
        return {63, 69, 274};
    if (banco == "237")
        return {71, 81, 274};
    if (banco == "341")
        return {63, 70, 264};
    if (banco == "353")
        return {63, 70, 274};
    if (banco == "409")
        return {63, 73, 264};
    return {65, 71, 274}; // 356
}

QStringList problemas(const QByteArray& arquivo, const QByteArray& banco, int titulos)
{
    // One line per title plus header and trailer.
    const int esperadas = titulos + 2;
    // Every line, header and trailer included, carries its own number in the last six columns,
    // starting at "000001".
    QStringList p = linhasDoArquivo(arquivo, 400, esperadas, [&](const QByteArray& linha, int i, QStringList& q) {
        if (campo(linha, 395, 400) != QByteArray::number(i + 1).rightJustified(6, '0'))
            q << QStringLiteral("line %1 has sequence %2").arg(i + 1).arg(QString::fromLatin1(campo(linha, 395, 400)));
    });
    // Past this point the file has at least a header and a trailer, which makes first() and last()
    // valid below.
    if (!p.isEmpty())
        return p;

    const QList<QByteArray> r = registros(arquivo);
    if (!r.first().startsWith("01REMESSA01"))
        p << QStringLiteral("header does not start with 01REMESSA01");
    if (!r.last().startsWith('9'))
        p << QStringLiteral("trailer does not start with 9");
    // Bank 001 writes type 7 details for a seven-digit agreement, one type per file.
    const char tipo = banco == "001" && r.size() > 2 && r.at(1).startsWith('7') ? '7' : '1';
    // The bounds leave out the header at 0 and the trailer at the end.
    for (int i = 1; i + 1 < r.size(); ++i)
        if (!r.at(i).startsWith(tipo))
            p << QStringLiteral("detail %1 does not start with %2").arg(i).arg(QLatin1Char(tipo));

    // The literals of the layouts the program writes itself, position by position.
    struct Literal {
        int de;
        const char* valor;
    };
    // A literal has no stored width: its length decides how many columns are compared, so {28,
    // "2000"} covers 28 to 31.
    struct Leiaute {
        const char* banco;
        std::vector<Literal> header, detalhe;
    };
    // The "\xC7" "A" in the header of 756 is split because a hexadecimal escape would otherwise
    // take the A as another digit.
    static const Leiaute leiautes[] = {
        {"104",
         {{1, "01REMESSA01COBRANCA       "}, {77, "104C ECON FEDERAL "}, {395, "000001"}},
         {{1, "102"}, {28, "2000"}, {109, "01"}, {140, "1040000001N"}, {390, "00"}, {394, "1"}}},
        {"756",
         {{1, "01REMESSA01COBRAN\xC7" "A       "}, {31, "0"}, {41, "000000"}, {77, "756BANCOOBCED     "}, {395, "000001"}},
         {{1, "102"}, {22, "0"}, {32, "000000"}, {77, "00    01 0000000000000000    2"}, {109, "01"}, {140, "756"},
          {147, "0010"}, {157, "0100"}, {173, " 000000000000000000090000000000000000000000000"}}},
        {"399",
         {{1, "01REMESSA01COBRANCA       0"}, {32, "55"}, {77, "399HSBC           "}, {101, "01600BPI  LANCV08"}},
         {{1, "102"}, {18, "0"}, {23, "55"}, {63, "000000000000000000000000000000000000000000000101"},
          {140, "3990000009N"}, {157, "7700"}, {391, " 109"}}},
        {"422",
         {{1, "01REMESSA01COBRANCA       "}, {77, "422BANCO SAFRA    "}, {395, "000001"}},
         {{1, "102"}, {63, "000000000"}, {102, "000 "}, {109, "01"}, {140, "4220000001N"}, {157, "0110"}, {389, "422"}}},
        {"479",
         {{1, "01REMESSA01COBRANCA       001"}, {77, "479BANKBOSTON     "}, {101, "01600BPI"}, {395, "000001"}},
         {{1, "102"}, {63, "00000000000000000000 R$  "}, {109, "01"}, {140, "479     DMN"}, {157, "01"}}},
    };
    for (const Leiaute& l : leiautes) {
        // A bank without an entry in the table goes through with no literal check.
        if (banco != l.banco)
            continue;
        const auto confere = [&](const QByteArray& registro, const std::vector<Literal>& literais, const QString& qual) {
            for (const Literal& x : literais) {
                const QByteArray esperado(x.valor);
                if (campo(registro, x.de, x.de + int(esperado.size()) - 1) != esperado)
                    p << QStringLiteral("%1 at %2 has \"%3\", expected \"%4\"")
                             .arg(qual)
                             .arg(x.de)
                             .arg(QString::fromLatin1(campo(registro, x.de, x.de + int(esperado.size()) - 1)),
                                  QString::fromLatin1(esperado));
            }
        };
        confere(r.first(), l.header, QStringLiteral("header"));
        for (int i = 1; i + 1 < r.size(); ++i)
            confere(r.at(i), l.detalhe, QStringLiteral("detail %1").arg(i));
        // The file number of 422 again in every detail.
        if (banco == "422")
            for (int i = 1; i + 1 < r.size(); ++i)
                if (campo(r.at(i), 392, 394) != campo(r.first(), 392, 394))
                    p << QStringLiteral("detail %1 carries file %2, header %3")
                             .arg(i)
                             .arg(QString::fromLatin1(campo(r.at(i), 392, 394)), QString::fromLatin1(campo(r.first(), 392, 394)));
    }

    // The banks whose trailer carries a count and the sum of the values (127-139).
    int contagem = -1;
    // 033 counts every line of the file, 353 and 356 just the details: for three titles 5 against
    // 3. The value -1 marks a bank whose trailer is not checked.
    if (banco == "033")
        contagem = esperadas;
    else if (banco == "353" || banco == "356")
        contagem = titulos;
    if (contagem >= 0) {
        qint64 soma = 0;
        // The sum comes from the cents written in the details, so the trailer is compared with the
        // file itself and not with the titles.
        for (int i = 1; i + 1 < r.size(); ++i)
            soma += campo(r.at(i), 127, 139).toLongLong();
        if (campo(r.last(), 2, 7).toInt() != contagem)
            p << QStringLiteral("trailer count %1, expected %2")
                     .arg(QString::fromLatin1(campo(r.last(), 2, 7)))
                     .arg(contagem);
        // Compared as text, zeros included. Details of 999999999999, 0 and 2 cents must give
        // "1000000000001". rightJustified does not cut, so a sum of more than 13 digits can never
        // match.
        if (campo(r.last(), 8, 20) != QByteArray::number(soma).rightJustified(13, '0'))
            p << QStringLiteral("trailer sum %1, details %2")
                     .arg(QString::fromLatin1(campo(r.last(), 8, 20)))
                     .arg(soma);
    }
    return p;
}

// The counterpart for records of 500 bytes. It has no sequence check per line, which is why the
// function passed is empty.
QStringList problemas500(const QByteArray& arquivo, int titulos)
{
    const int esperadas = titulos + 2;
    QStringList p = linhasDoArquivo(arquivo, 500, esperadas, {});
    if (!p.isEmpty())
        return p;
    const QList<QByteArray> r = registros(arquivo);
    if (!r.first().startsWith("0002"))
        p << QStringLiteral("header does not start with 0002");
    for (int i = 1; i + 1 < r.size(); ++i)
        if (!r.at(i).startsWith("01"))
            p << QStringLiteral("detail %1 does not start with 01").arg(i);
    // The count is read only once the line is known to be a trailer. It is one less than the
    // number of lines: three titles make 5 lines and "000004".
    if (!r.last().startsWith("99"))
        p << QStringLiteral("trailer does not start with 99");
    else if (campo(r.last(), 3, 8) != QByteArray::number(esperadas - 1).rightJustified(6, '0'))
        p << QStringLiteral("trailer count %1, expected %2")
                 .arg(QString::fromLatin1(campo(r.last(), 3, 8)))
                 .arg(esperadas - 1);
    return p;
}

} // namespace verificador
