#pragma once

#include "reportpack/script/scriptlanguage.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// What a node of a script's syntax tree stands for. The comment of each kind
// gives the meaning of its text and the order of its children; optional
// children are present as an Empty node, so that positions stay fixed.
enum class ScriptNodeKind : quint8 {
    // Units and declarations
    Program,             // text: program name (Pascal "program X;") or empty; children: uses, directives, declarations, statements in source order (the PascalScript main block is one Block)
    Uses,                // children: one String or Identifier per unit named
    Directive,           // text: the whole directive line of a C-like language ("#include \"a.cpp\"")
    VariableDeclaration, // text: name; children: Type (Empty), initial value (Empty)
    ConstantDeclaration, // text: name; children: Type (Empty), value
    Type,                // text: type name ("Integer", "array", "set"); children: array bounds (expressions or Range), then for "array" and "set" the element Type
    Routine,             // text: name (empty for a JScript function expression); children: ParameterList, result Type (Empty for procedures), local declarations..., body Block (Empty for a forward declaration)
    ParameterList,       // children: Parameter...
    Parameter,           // text: name; flags: ByReference, ConstantParameter, OutParameter; children: Type (Empty), default value (Empty)

    // Statements
    Block,               // children: statements and local declarations in order
    Empty,               // an absent part, or the empty statement
    ExpressionStatement, // children: the expression (a call, a designator, or any C-like expression)
    Assignment,          // op: Assign or a compound operator; children: target, value (also a C-like expression)
    If,                  // children: condition, then, else (Empty)
    Case,                // Pascal case, Basic select; children: selector, CaseBranch..., CaseElse (absent when there is none)
    Switch,              // C-like switch, whose branches fall through; children: selector, CaseBranch and CaseElse in source order
    CaseBranch,          // children: labels (expressions, Range, or Binary with an Empty left side for Basic "Is > 5")..., body statement (a Block in C-like and Basic)
    CaseElse,            // children: body Block
    For,                 // flags: DownTo; children: variable, start, end, step (Empty), body
    ForIn,               // children: variable, collection, body (Basic "for each", JScript "for (x in y)")
    CFor,                // children: initialisation, condition, step, body (each may be Empty)
    While,               // flags: ConditionNegated (Basic "until"); children: condition (Empty: loops until left), body
    Repeat,              // flags: ConditionNegated (Pascal "until", Basic "loop until"); children: body, condition
    Try,                 // children: body Block, Catch (Empty), finally Block (Empty)
    Catch,               // text: exception variable name or empty; children: Type (Empty), body Block (Pascal "on" handlers are nested Catch nodes in the body)
    With,                // children: objects..., body
    Return,              // children: value (Empty)
    Exit,                // text: the construct left in Basic ("sub", "for", ...), empty in Pascal; children: value (Empty)
    Break,
    Continue,
    Raise,               // children: value (Empty)
    Delete,              // children: value

    // Expressions
    Identifier,          // text: name as written
    Integer,             // text: source spelling; value: qint64
    Float,               // text: source spelling; value: double
    String,              // text and value: the decoded text
    Boolean,             // text: as written; value: bool
    Nil,                 // text: as written (nil, null, Nothing); value: null
    Reference,           // text: the inner text of <...>, meaning a call of Get with that text
    Unary,               // op; children: operand
    Binary,              // op; children: left, right
    Conditional,         // children: condition, then, else
    Call,                // children: callee, arguments...
    Member,              // text: member name; children: object (Empty for Basic's ".Name" inside With)
    Index,               // children: object, indexes...
    Set,                 // Pascal [a, b..c]; children: elements or Range
    Array,               // JScript [a, b]; children: elements
    Range,               // children: low, high
    New,                 // children: the created type or its constructor Call
};

// Operators of Unary, Binary and Assignment nodes, with one value per meaning
// rather than per spelling (Pascal "div" and Basic "\" are both IntegerDivide).
enum class ScriptOperator : quint8 {
    None,
    // Assignment
    Assign, AddAssign, SubtractAssign, MultiplyAssign, DivideAssign, ModuloAssign,
    ConcatenateAssign, BitwiseAndAssign, BitwiseOrAssign, BitwiseXorAssign,
    ShiftLeftAssign, ShiftRightAssign,
    // Binary
    Add, Subtract, Multiply, Divide, IntegerDivide, Modulo, Power, Concatenate,
    Equal, NotEqual, StrictEqual, StrictNotEqual, Less, LessOrEqual, Greater, GreaterOrEqual,
    And, Or, Xor,              // Pascal and Basic: logical or bitwise by operand type
    LogicalAnd, LogicalOr,     // short-circuit: C-like && ||, Basic AndAlso OrElse
    BitwiseAnd, BitwiseOr, BitwiseXor, ShiftLeft, ShiftRight,
    In, Is, As,
    // Unary
    Not, LogicalNot, BitwiseNot, Negate, Plus, AddressOf,
    PreIncrement, PreDecrement, PostIncrement, PostDecrement,
};

// One node of a syntax tree. Nodes live in their tree's arena; the child
// pointers do not own.
struct ScriptNode {
    enum Flag : quint8 {
        ByReference = 0x01,
        ConstantParameter = 0x02,
        OutParameter = 0x04,
        DownTo = 0x08,
        ConditionNegated = 0x10,
    };

    ScriptNodeKind kind = ScriptNodeKind::Empty;
    ScriptOperator op = ScriptOperator::None;
    quint8 flags = 0;
    // Height of the subtree below, kept to bound recursion of tree walkers.
    quint16 height = 0;
    int line = 0;   // 1-based line of the node's first token
    int column = 0; // 1-based column, in UTF-16 code units
    QString text;
    QVariant value;
    std::vector<const ScriptNode*> children;

    bool hasFlag(Flag flag) const { return (flags & flag) != 0; }
    const ScriptNode* child(std::size_t index) const
    {
        return index < children.size() ? children[index] : nullptr;
    }
};

// A parsed script: the arena of its nodes and the root, a Program node.
// Created only by parseScript; nodes stay valid as long as the tree.
class ScriptTree
{
public:
    explicit ScriptTree(ScriptLanguage language) : m_language(language) {}
    ~ScriptTree();
    ScriptTree(const ScriptTree&) = delete;
    ScriptTree& operator=(const ScriptTree&) = delete;

    ScriptLanguage language() const { return m_language; }
    const ScriptNode* root() const { return m_root; }
    std::size_t nodeCount() const { return m_nodeCount; }

    // For the parser: a new node owned by the tree.
    ScriptNode* createNode(ScriptNodeKind kind)
    {
        if (m_chunkUsed == m_chunkSize) [[unlikely]]
            addChunk();
        ScriptNode* node = new (m_chunks.back().get() + m_chunkUsed * sizeof(ScriptNode)) ScriptNode();
        ++m_chunkUsed;
        ++m_nodeCount;
        node->kind = kind;
        return node;
    }
    void setRoot(const ScriptNode* root) { m_root = root; }

private:
    void addChunk();
    // Nodes the chunk at index holds.
    static std::size_t chunkCapacity(std::size_t index);

    ScriptLanguage m_language;
    // Nodes are built in raw chunks that never move, so addresses stay stable
    // while the tree grows; one allocation serves many nodes, and only the
    // nodes made are ever built and destroyed.
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::size_t m_chunkSize = 0;
    std::size_t m_chunkUsed = 0;
    std::size_t m_nodeCount = 0;
    const ScriptNode* m_root = nullptr;
};

// Name of a kind or operator as the XML form of the tree writes it.
const char* scriptNodeKindName(ScriptNodeKind kind);
const char* scriptOperatorName(ScriptOperator op);
