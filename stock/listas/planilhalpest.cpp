#include "stock/listas/planilhalpest.h"
#include "platform/db/dataset.h"
#include "platform/sheet/escritorxlsx.h"

#include <QVariantList>
#include <algorithm>
#include <array>
#include <cmath>

namespace nvx::stock {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

const char* const kTitulosLpEst[] = {"Código", "ISBN/EAN", "Editora", "Autor", "Título", "Edição", "Disp", "Dep", "Preço"};
constexpr int kColunasLpEst = 9;

struct CelulaLpEst {
    const char* campo;
    bool texto;
    bool numero;
};
const CelulaLpEst kCelulasLpEst[kColunasLpEst] = {
    {"nbook", false, false}, {"isbn1", true, false}, {"shortn", false, false}, {"author", false, false},
    {"title", false, false}, {"edition", true, false}, {"disp", false, true}, {"dp", false, true},
    {"sellpr", false, true}};

QVariant valorCelula(const db::Field& f, const CelulaLpEst& c)
{
    if (f.isNull())
        return {};
    if (c.numero)
        return f.asFloat();
    return f.asString().trimmed();
}

// The characters a number takes in the sheet: its whole digits, a sign and two decimals.
int larguraNumero(double v)
{
    int digitos = 1;
    for (double a = std::abs(v); a >= 10; a /= 10)
        ++digitos;
    return digitos + 4;
}

} // namespace

ResultadoPlanilhaLpEst GravaPlanilhaLpEst(db::DataSet& d, const QString& campoGrupo, const QString& titulo,
                                          const QString& caminho, const std::function<void(int)>& progresso)
{
    ResultadoPlanilhaLpEst r;
    r.etapa = QStringLiteral("Criando objeto Excel");
    // The fields found once; the columns sized to their longest text at the end (the
    // widths of a sheet written in constant memory may follow its rows).
    std::array<const db::Field*, kColunasLpEst> campos{};
    for (int c = 0; c < kColunasLpEst; ++c)
        campos[size_t(c)] = &d[QString::fromLatin1(kCelulasLpEst[c].campo)];
    const db::Field& grupoCampo = d[campoGrupo];
    std::array<int, kColunasLpEst> largura{};
    const auto mede = [&](int c, int tamanho) { largura[size_t(c)] = std::max(largura[size_t(c)], tamanho); };
    const auto g = sheet::EscritorXlsx::gravaCompleta(caminho, [&](sheet::EscritorXlsx& p) {
        r.etapa = QStringLiteral("colocando os titulos nas colunas");
        p.escreve(0, 1, titulo, Estilo::Negrito);
        mede(1, int(titulo.size()));
        for (int c = 0; c < kColunasLpEst; ++c) {
            const QString t = QString::fromUtf8(kTitulosLpEst[c]);
            p.escreve(2, c, t, Estilo::Negrito);
            mede(c, int(t.size()));
        }
        int linha = 3, n = 0;
        QString grupo;
        bool primeiro = true;
        for (d.first(); !d.eof(); d.next()) {
            const QString deste = grupoCampo.asString().trimmed();
            if (primeiro || deste != grupo) {
                r.etapa = QStringLiteral("Registro %1 adicionado grupo %2").arg(linha + 1).arg(deste);
                p.escreve(linha++, 0, deste, Estilo::Negrito);
                mede(0, int(deste.size()));
                grupo = deste;
                primeiro = false;
            }
            for (int c = 0; c < kColunasLpEst; ++c) {
                const CelulaLpEst& cel = kCelulasLpEst[c];
                const QVariant v = valorCelula(*campos[size_t(c)], cel);
                p.escreve(linha, c, v, cel.texto ? Estilo::Texto : Estilo::Normal);
                mede(c, cel.numero ? larguraNumero(v.toDouble()) : int(v.toString().size()));
            }
            ++linha;
            if (progresso)
                progresso(++n);
        }
        r.etapa = QStringLiteral("Definindo width da planilha");
        for (int c = 0; c < kColunasLpEst; ++c)
            p.larguraColuna(c, largura[size_t(c)] + 2);
        r.etapa = QStringLiteral("Gravando arquivo");
        return true;
    });
    r.ok = g == sheet::EscritorXlsx::Gravacao::Gravado;
    r.gravando = g == sheet::EscritorXlsx::Gravacao::GravacaoFalhou;
    if (r.gravando)
        r.etapa = QStringLiteral("Gravando arquivo");
    return r;
}

} // namespace nvx::stock
