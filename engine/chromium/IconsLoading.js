// How many entries in the window still show their icon's loading picture: the panel page gives
// an entry's icon the class "load" until its picture has come. PanelShot asks the panel page this
// before it takes the settled picture, and the page tests ask it of the page they drive.
(function () {
    var count = 0, icons = document.querySelectorAll('i.load');
    for (var n = 0; n < icons.length; n++) {
        var r = icons[n].parentNode.getBoundingClientRect();
        if (r.width > 0 && r.bottom > 0 && r.top < innerHeight && r.right > 0 && r.left < innerWidth) count++;
    }
    return count;
})()
