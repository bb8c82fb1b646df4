#include "stock/listas/planilhalpest.h"
#include "platform/db/dataset.h"
#include "platform/sheet/escritorxlsx.h"

#include <QVariantList>
#include <algorithm>
#include <array>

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

QVariant valorCelula(db::DataSet& d, const CelulaLpEst& c)
{
    const db::Field& f = d[QString::fromLatin1(c.campo)];
    if (f.isNull())
        return {};
    if (c.numero)
        return f.asFloat();
    return f.asString().trimmed();
}

} // namespace

ResultadoPlanilhaLpEst GravaPlanilhaLpEst(db::DataSet& d, const QString& campoGrupo, const QString& titulo,
                                          const QString& caminho, const std::function<void(int)>& progresso)
{
    ResultadoPlanilhaLpEst r;
    r.etapa = QStringLiteral("Criando objeto Excel");
    // Columns as wide as their longest text: one pass to measure, one to write.
    std::array<int, kColunasLpEst> largura{};
    largura[1] = int(titulo.size());
    for (int c = 0; c < kColunasLpEst; ++c)
        largura[size_t(c)] = std::max<int>(largura[size_t(c)], int(QString::fromUtf8(kTitulosLpEst[c]).size()));
    for (d.first(); !d.eof(); d.next()) {
        largura[0] = std::max<int>(largura[0], int(d[campoGrupo].asString().trimmed().size()));
        for (int c = 0; c < kColunasLpEst; ++c)
            largura[size_t(c)] = std::max<int>(largura[size_t(c)], int(valorCelula(d, kCelulasLpEst[c]).toString().size()));
    }
    const auto g = sheet::EscritorXlsx::gravaCompleta(caminho, [&](sheet::EscritorXlsx& p) {
        r.etapa = QStringLiteral("Definindo width da planilha");
        for (int c = 0; c < kColunasLpEst; ++c)
            p.larguraColuna(c, largura[size_t(c)] + 2);
        r.etapa = QStringLiteral("colocando os titulos nas colunas");
        p.escreve(0, 1, titulo, Estilo::Negrito);
        for (int c = 0; c < kColunasLpEst; ++c)
            p.escreve(2, c, QString::fromUtf8(kTitulosLpEst[c]), Estilo::Negrito);
        int linha = 3, n = 0;
        QString grupo;
        bool primeiro = true;
        for (d.first(); !d.eof(); d.next()) {
            const QString deste = d[campoGrupo].asString().trimmed();
            if (primeiro || deste != grupo) {
                r.etapa = QStringLiteral("Registro %1 adicionado grupo %2").arg(linha + 1).arg(deste);
                p.escreve(linha++, 0, deste, Estilo::Negrito);
                grupo = deste;
                primeiro = false;
            }
            r.etapa = QStringLiteral("Registro %1 adicionado NBOOK").arg(linha + 1);
            for (int c = 0; c < kColunasLpEst; ++c) {
                const CelulaLpEst& cel = kCelulasLpEst[c];
                p.escreve(linha, c, valorCelula(d, cel), cel.texto ? Estilo::Texto : Estilo::Normal);
            }
            ++linha;
            if (progresso)
                progresso(++n);
        }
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
