#pragma once
// The data object of every tree node that is loaded from the database: region
// trees and the code-list trees of the pickers.

#include <QString>

struct TStateNode {
    QString code;        // what the node stands for (region code, class code, tree path ...)
    QString code2;       // a further code: the region tree's requested root, the product class shown
    QString name;        // the name shown after the code
    QString code3;       // spare third code
    quint8 kind = 1;     // 1 a node that may have children, 0 a plain leaf
    quint8 top = 0;      // 1 on a tree's root node
    quint8 loaded = 0;   // set once the children have been looked up
    int number = 0;      // free value for the owner of the tree
};
