#pragma once
#include <QList>
#include <QString>

// The product record LIVROS (declared with the catalog's tables): the meaning of its
// code columns and the texts the screens show for them.
namespace nvx::catalog {

// Status codes (LIVROS.STATCD, named in the table STATUS). "U" and "S" mark a used
// copy, "X" and "D" a product out of print, "P" a promotion; empty or null is a
// normal product, and any other code is the company's own.
namespace status {
inline constexpr char Usado[] = "U";
inline constexpr char UsadoS[] = "S";
inline constexpr char Esgotado[] = "X";
inline constexpr char EsgotadoD[] = "D";
inline constexpr char Promocao[] = "P";
} // namespace status

bool StatusUsado(const QString& statcd);
bool StatusForaDeCatalogo(const QString& statcd);
bool StatusPromocao(const QString& statcd);

// The product type of books (TPPROD) and the local currency (MOEDA).
inline constexpr char TipoLivro[] = "L";
inline constexpr char MoedaLocal[] = "R$";
// What a product-code field holds to ask the registry for a new product.
inline constexpr char CodigoGerar[] = "GERAR";

struct CodigoTexto {
    QString codigo;
    QString texto;
};

// BINDING: "P" Brochura, "C" Capa Dura, "S" Espiral, "E" e-book.
const QList<CodigoTexto>& Encadernacoes();
// DI: "D" Nacional, "I" Importado.
const QList<CodigoTexto>& Origens();
// The text of a code in one of the lists above; empty for a code it lacks.
QString TextoDoCodigo(const QList<CodigoTexto>& lista, const QString& codigo);
QString TextoEncadernacao(const QString& binding);
QString TextoOrigem(const QString& di);
// ATIVO: "Ativo" or "Inativo".
QString TextoSituacao(bool ativo);

// The caption the screens give a LIVROS column ("#Livro" for NBOOK, "Pr Lista" for
// LIST ...); the column name itself for columns without one.
QString RotuloColuna(const QString& coluna);

} // namespace nvx::catalog
